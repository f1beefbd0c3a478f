#include "jobs.h"

#include "consumer/job.pb.h"
#include "query/paging.h"

// The consumer chose no build type: brovin must not have chosen one for it.
#ifdef NDEBUG
#error "NDEBUG is defined in a consumer target"
#endif

namespace consumer {

bool FirstJobPage(const std::string& token, std::int32_t offset) {
  JobPage page;
  page.mutable_paging()->set_page_token(token);
  page.mutable_paging()->set_offset(offset);
  return brovin::query::FirstPage(&page.paging());
}

}  // namespace consumer
