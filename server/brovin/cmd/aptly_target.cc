/*
 * Normalizes a distribution name and a repository name and writes them into a BrovinToAptlyNew
 * request through reflection. SetAptlyNewTarget trims and lower-cases both names and refuses an
 * empty one before touching the message. It then looks each field up by name and hands it to
 * SetTargetField, which checks that the field belongs to the message and holds text before
 * assigning. The dist field is written before the repo field is looked up, so a later failure
 * leaves the dist set.
 */
#include "server/brovin/cmd/aptly_target.h"

#include <string>

#include "server/brovin/cmd/internal/text.h"

namespace brovin::cmd {

namespace pb = google::protobuf;
using util::Error;
using util::Status;

Status SetAptlyNewTarget(deploy::BrovinToAptlyNew& message, std::string_view dist,
                         std::string_view repo) {
  // Trimming comes first, so a name made only of white space counts as empty below.
  const std::string lower_dist = internal::AsciiLower(internal::TrimSpace(dist));
  const std::string lower_repo = internal::AsciiLower(internal::TrimSpace(repo));
  if (lower_dist.empty()) return Error("targetDist cannot be empty");
  if (lower_repo.empty()) return Error("targetRepo cannot be empty");

  const pb::Descriptor* type = message.GetDescriptor();
  const pb::FieldDescriptor* dist_field = type->FindFieldByName("TargetDist");
  if (dist_field == nullptr) return Error("field TargetDist not found in BrovinToAptlyNew");
  // A failure from SetTargetField is returned as is, before the repo field is looked up.
  if (Status s = SetTargetField(message, dist_field, lower_dist); !s.ok()) return s;

  const pb::FieldDescriptor* repo_field = type->FindFieldByName("TargetRepo");
  if (repo_field == nullptr) return Error("field TargetRepo not found in BrovinToAptlyNew");
  return SetTargetField(message, repo_field, lower_repo);
}

Status SetTargetField(pb::Message& message, const pb::FieldDescriptor* field,
                      std::string_view value) {
  // The containing-type check stops a field of another message type from being written through
  // this message's reflection.
  if (field == nullptr || field->is_repeated() ||
      field->containing_type() != message.GetDescriptor()) {
    return Error("target field not found in BrovinToAptlyNew");
  }
  // Only string fields pass; bytes fields are refused like numbers.
  if (field->type() != pb::FieldDescriptor::TYPE_STRING) {
    // The kind of the value the field holds: an enumeration field holds a
    // 32-bit integer.
    const char* kind =
        field->type() == pb::FieldDescriptor::TYPE_ENUM ? "int32" : field->type_name();
    return Error(std::string("unsupported field type for target value: ") + kind);
  }
  message.GetReflection()->SetString(&message, field, std::string(value));
  return Status::Ok();
}

}  // namespace brovin::cmd
