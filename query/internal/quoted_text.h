#ifndef BROVIN_QUERY_INTERNAL_QUOTED_TEXT_H_
#define BROVIN_QUERY_INTERNAL_QUOTED_TEXT_H_

// Quoting a request's text in an error text. A request can carry megabytes
// in one string; an error that quoted it whole would copy it into every
// reply and log line that carries the error, so a quote keeps a prefix.

#include <cstddef>
#include <string>
#include <string_view>

namespace brovin::query::filter_internal {

// The most bytes of a request's text that an error text quotes.
inline constexpr std::size_t kMaxQuotedBytes = 1024;

// Collects the pieces of a text (the elements of a path and their
// separators) and gives its quote: the whole text when it has at most
// kMaxQuotedBytes bytes, else its first kMaxQuotedBytes bytes less any part
// of a UTF-8 sequence cut there, followed by "...". Holds no more than a few
// bytes past the bound whatever it is given.
class QuotedText {
 public:
  // Adds `piece` to the end of the text. False once more pieces cannot
  // change the quote: what is added after that is ignored.
  bool Append(std::string_view piece);
  // The quote. The collector is empty afterwards.
  std::string Take();

 private:
  std::string text_;  // the text's first bytes
};

// The quote of `text`.
std::string QuoteText(std::string_view text);

}  // namespace brovin::query::filter_internal

#endif  // BROVIN_QUERY_INTERNAL_QUOTED_TEXT_H_
