#ifndef BROVIN_RPC_ERRFIELDS_FIELD_INFO_JSON_H_
#define BROVIN_RPC_ERRFIELDS_FIELD_INFO_JSON_H_

// Collecting error texts by field, and the JSON form of tolva.rpc.FieldInfo:
// one object from field name to the list of its texts,
//   {"age":["too young"],"name":["empty","too short"]}
// members sorted by name, no blanks, '<', '>', '&' written as \u003c, \u003e,
// \u0026.
//
// This is not the Protocol Buffers JSON mapping of the message, which stays
// as the runtime defines it.
//
// Thread-safe as far as the message given is; no shared state.

#include <string>
#include <string_view>

#include "rpc/errfields/errfields.pb.h"
#include "util/error.h"

namespace brovin::errfields {

// Appends `text` to the texts of `field`, creating the entry when missing.
void AddField(::tolva::rpc::FieldInfo& info, std::string_view field, std::string_view text);

// The JSON form of `info`: {} when it holds no entry; an entry with no text
// writes []. Never fails; bytes that are not UTF-8 are written as U+FFFD.
std::string MarshalJSON(const ::tolva::rpc::FieldInfo& info);

// Reads the JSON form and adds every text to `info` with AddField, member by
// member and in list order: entries already present stay and the texts read
// are appended after theirs. A member whose list is empty or null adds no
// entry; a null in a list reads as the empty text; the JSON null changes
// nothing.
// Errors: the JSON reader's error for text that is no JSON, and
// "json: cannot unmarshal <kind> into an object of text lists",
// "json: cannot unmarshal <kind> into a text list (member <name>)" or
// "json: cannot unmarshal <kind> into a text (member <name>)" for JSON of
// another shape. On error `info` is unchanged.
util::Status UnmarshalJSON(::tolva::rpc::FieldInfo& info, std::string_view json);

}  // namespace brovin::errfields

#endif  // BROVIN_RPC_ERRFIELDS_FIELD_INFO_JSON_H_
