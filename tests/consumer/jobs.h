#ifndef BROVIN_CONSUMER_JOBS_H_
#define BROVIN_CONSUMER_JOBS_H_

#include <cstdint>
#include <string>

namespace consumer {

// True when a job page with this token and offset asks for the first page,
// by brovin's paging rules.
bool FirstJobPage(const std::string& token, std::int32_t offset);

}  // namespace consumer

#endif  // BROVIN_CONSUMER_JOBS_H_
