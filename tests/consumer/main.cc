// Run after the consumer's build: every file of the schema unit that
// brovin::query links is in the generated pool (also files that no code
// names), next to the consumer's own file, and brovin's code works through
// the consumer's shared library.

#include <cstdio>
#include <sstream>
#include <string>

#include <google/protobuf/descriptor.h>

#include "jobs.h"

#ifdef NDEBUG
#error "NDEBUG is defined in a consumer target"
#endif

int main() {
  const google::protobuf::DescriptorPool* pool = google::protobuf::DescriptorPool::generated_pool();
  int failures = 0;
  std::istringstream files(SHARED_SCHEMA_FILES ",consumer/job.proto");
  int count = 0;
  for (std::string file; std::getline(files, file, ',');) {
    ++count;
    if (pool->FindFileByName(file) == nullptr) {
      std::fprintf(stderr, "not in the generated pool: %s\n", file.c_str());
      ++failures;
    }
  }
  if (count < 3) {
    std::fprintf(stderr, "the list of the unit's files is empty\n");
    ++failures;
  }

  if (consumer::FirstJobPage("", 20)) {
    std::fprintf(stderr, "offset 20 read as the first page\n");
    ++failures;
  }
  if (!consumer::FirstJobPage("null", 20)) {
    std::fprintf(stderr, "token \"null\" not read as the first page\n");
    ++failures;
  }
  if (failures == 0) std::printf("%d schema files registered\n", count);
  return failures == 0 ? 0 : 1;
}
