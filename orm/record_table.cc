#include "orm/record_table.h"

#include <algorithm>

namespace brovin::orm {
namespace {

// Head of the list; constant-initialized, so registrations from any
// translation unit's start-up find it ready.
constinit internal::RecordFileNode* g_head = nullptr;

}  // namespace

namespace internal {

bool RegisterRecordFile(RecordFileNode& node) {
  node.next = g_head;
  g_head = &node;
  return true;
}

}  // namespace internal

std::vector<const RecordFile*> RecordFiles() {
  std::vector<const RecordFile*> files;
  for (const internal::RecordFileNode* n = g_head; n != nullptr; n = n->next) files.push_back(n->file);
  std::sort(files.begin(), files.end(), [](const RecordFile* a, const RecordFile* b) { return a->path < b->path; });
  return files;
}

const RecordType* FindRecordType(std::string_view full_name) {
  for (const internal::RecordFileNode* n = g_head; n != nullptr; n = n->next) {
    for (const RecordType& type : n->file->records) {
      if (type.full_name == full_name) return &type;
    }
  }
  return nullptr;
}

}  // namespace brovin::orm
