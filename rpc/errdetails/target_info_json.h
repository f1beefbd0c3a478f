#ifndef BROVIN_RPC_ERRDETAILS_TARGET_INFO_JSON_H_
#define BROVIN_RPC_ERRDETAILS_TARGET_INFO_JSON_H_

// The JSON form of tolva.rpc.TargetInfo: one object of texts,
//   {"code":"NOT_FOUND","message":"gone","target":"user"}
// with the code written by its google.rpc.Code name, members sorted by name,
// no blanks, empty texts left out, and '<', '>', '&' written as \u003c,
// \u003e, \u0026. Code 12 is written "NOT_IMPLEMENTED"; reading takes it and
// the standard "UNIMPLEMENTED" alike.
//
// This is not the Protocol Buffers JSON mapping of the message, which stays
// as the runtime defines it.
//
// Thread-safe; no shared state.

#include <cstdint>
#include <string>
#include <string_view>

#include "rpc/errdetails/errdetails.pb.h"
#include "util/error.h"

namespace brovin::errdetails {

// The JSON form of `info`; a null `info` writes {"code":"OK"}. A code without
// a name is written as its decimal number in a text ("17", "-1"). Never fails;
// bytes that are not UTF-8 are written as U+FFFD.
std::string MarshalJSON(const ::tolva::rpc::TargetInfo* info);

// Reads the JSON form into `info`, replacing all three fields. The text must
// be a JSON object whose members are all texts or null (null reads as the
// empty text), or the JSON null (read as the empty object). Members other
// than "code", "message" and "target" are ignored. A missing or empty code
// reads as 0; a code is upper-cased (Unicode case mapping) and looked up by
// name; an unknown name reads as 2 (UNKNOWN).
// Errors: the JSON reader's error for text that is no JSON, and
// "json: cannot unmarshal <kind> into an object of texts" or
// "json: cannot unmarshal <kind> into a text (member <name>)" for JSON of
// another shape. On error `info` is unchanged.
util::Status UnmarshalJSON(::tolva::rpc::TargetInfo& info, std::string_view json);

// The name written for `code`: "NOT_IMPLEMENTED" for 12, the google.rpc.Code
// name for 0 to 16, the decimal number otherwise.
std::string CodeText(std::int32_t code);

// The code of a name as read: see UnmarshalJSON.
std::int32_t CodeFromText(std::string_view text);

}  // namespace brovin::errdetails

#endif  // BROVIN_RPC_ERRDETAILS_TARGET_INFO_JSON_H_
