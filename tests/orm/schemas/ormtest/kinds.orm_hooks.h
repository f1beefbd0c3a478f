#ifndef BROVIN_TESTS_ORM_SCHEMAS_ORMTEST_KINDS_ORM_HOOKS_H_
#define BROVIN_TESTS_ORM_SCHEMAS_ORMTEST_KINDS_ORM_HOOKS_H_

// Conversion hooks of the test record Hooked; their behaviour is scripted by
// the test through HookScript().

#include <optional>
#include <string>

#include "ormtest/kinds.orm.pb.h"

namespace ormtest {

struct Script {
  // When set, the hook fails with this text.
  std::optional<std::string> fail_before_to_orm, fail_after_to_orm, fail_before_to_pb, fail_after_to_pb;
  // What the Before hooks write into the object under construction.
  std::string before_name;
  std::optional<brovin::orm::Time> before_when;
  bool before_sets_id = false;
  // What the hooks saw.
  int calls = 0;
  const brovin::orm::Context* context = nullptr;
};

Script& HookScript();

}  // namespace ormtest

template <>
struct brovin::orm::Hooks<ormtest::Hooked> {
  static util::Status BeforeToORM(const ormtest::Hooked& pb, const Context& ctx, ormtest::HookedORM& row);
  static util::Status AfterToORM(const ormtest::Hooked& pb, const Context& ctx, ormtest::HookedORM& row);
};

template <>
struct brovin::orm::Hooks<ormtest::HookedORM> {
  static util::Status BeforeToPB(const ormtest::HookedORM& row, const Context& ctx, ormtest::Hooked& pb);
  static util::Status AfterToPB(const ormtest::HookedORM& row, const Context& ctx, ormtest::Hooked& pb);
};

#endif  // BROVIN_TESTS_ORM_SCHEMAS_ORMTEST_KINDS_ORM_HOOKS_H_
