#ifndef BROVIN_SERVER_BROVIN_CMD_APTLY_TARGET_H_
#define BROVIN_SERVER_BROVIN_CMD_APTLY_TARGET_H_

// Putting the target distribution and repository names of `aptly-new` into
// its request.

#include <string_view>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "cloud/deploy.pb.h"
#include "util/error.h"

namespace brovin::cmd {

// Trims white space (as Unicode defines it) from both ends of `dist` and
// `repo`, lower-cases their ASCII letters and stores them in the message's
// fields "TargetDist" and "TargetRepo", found by name through reflection.
// The command line hands in names that already passed the name pattern, so
// ASCII lower-casing is all they need.
//
// Errors, checked in this order: "targetDist cannot be empty",
// "targetRepo cannot be empty", "field TargetDist not found in
// BrovinToAptlyNew", "field TargetRepo not found in BrovinToAptlyNew", and
// those of SetTargetField. On error the message may hold the first name.
util::Status SetAptlyNewTarget(deploy::BrovinToAptlyNew& message, std::string_view dist,
                               std::string_view repo);

// Assigns `value` to the text field `field` of `message`.
// Errors: "target field not found in BrovinToAptlyNew" when `field` is null,
// repeated or not a field of `message`'s type; "unsupported field type for
// target value: <kind>" when it does not hold text (<kind> is the kind of
// value it holds: the schema type's name, such as "int64" or "bytes", and
// "int32" for an enumeration).
util::Status SetTargetField(google::protobuf::Message& message,
                            const google::protobuf::FieldDescriptor* field, std::string_view value);

}  // namespace brovin::cmd

#endif  // BROVIN_SERVER_BROVIN_CMD_APTLY_TARGET_H_
