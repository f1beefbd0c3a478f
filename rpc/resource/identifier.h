#ifndef BROVIN_RPC_RESOURCE_IDENTIFIER_H_
#define BROVIN_RPC_RESOURCE_IDENTIFIER_H_

// The text forms of tolva.rpc.Identifier, the name of a resource.
//
// The identifier text joins the non-empty parts among application name,
// resource type and resource id, each trimmed of white space (Unicode), with
// "/": "app/user/42", "user/42", "42". Reading splits from the right into at
// most three parts, keeping empty ones: "app//42" reads as application "app",
// an empty type and id "42".
//
// JSON form: the identifier text as a JSON string, or the JSON string "null"
// for an identifier whose text is empty. Characters that JSON must escape
// (quotes, backslashes, control characters) are escaped on writing and
// unescaped on reading, so every id round-trips.
//
// Thread-safe as far as the message given is; no shared state.

#include <string>
#include <string_view>

#include "resource.pb.h"

namespace brovin::resource {

// The three parts of an identifier text.
struct Parts {
  std::string application_name;
  std::string resource_type;
  std::string resource_id;

  friend bool operator==(const Parts&, const Parts&) = default;
};

// The identifier text of the three parts: each trimmed of white space at
// both ends, the empty ones left out, the rest joined by "/".
std::string BuildString(std::string_view application_name, std::string_view resource_type,
                        std::string_view resource_id);

// Splits an identifier text. Every "/" at the start and end is removed; the
// rest is split at "/" into at most three parts (the last keeps any further
// "/"), filled from the right: one part is the id, two are type and id. The
// parts are not trimmed. "" gives three empty parts.
Parts ParseString(std::string_view text);

// The identifier text of `id` (no quotes; "" for an empty identifier).
std::string MarshalText(const ::tolva::rpc::Identifier& id);

// The JSON form of `id` (see the top of this file). Never fails.
std::string MarshalJSON(const ::tolva::rpc::Identifier& id);

// Reads the JSON form into `id`, replacing all three fields. Never fails:
// a JSON string is unescaped; any other text has every '"' at its start and
// end removed and is taken as it stands (the number 42 reads as the id "42").
// The text "null" (the JSON null or the string "null") reads as the empty
// identifier.
void UnmarshalJSON(::tolva::rpc::Identifier& id, std::string_view json);

// The one-line text form: MarshalText with every line feed written as a
// blank; "<nil>" for a null `id`.
std::string String(const ::tolva::rpc::Identifier* id);

}  // namespace brovin::resource

#endif  // BROVIN_RPC_RESOURCE_IDENTIFIER_H_
