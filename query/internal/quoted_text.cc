#include "query/internal/quoted_text.h"

#include <utility>

#include "util/utf8.h"

namespace brovin::query::filter_internal {
namespace {

// A UTF-8 sequence has at most this many bytes after its first. The text is
// kept this far past the bound so that a sequence starting before the bound
// can be seen whole.
constexpr std::size_t kMaxContinuationBytes = 3;

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xc0) == 0x80; }

}  // namespace

bool QuotedText::Append(std::string_view piece) {
  const std::size_t room = kMaxQuotedBytes + kMaxContinuationBytes - text_.size();
  text_.append(piece.substr(0, room));
  return text_.size() < kMaxQuotedBytes + kMaxContinuationBytes;
}

std::string QuotedText::Take() {
  std::string quote = std::exchange(text_, std::string());
  if (quote.size() <= kMaxQuotedBytes) return quote;
  std::size_t end = kMaxQuotedBytes;
  // Only a sequence starting in the last bytes before the bound can run past
  // it; the nearest byte that is no continuation byte starts it.
  for (std::size_t back = 1; back <= kMaxContinuationBytes && back <= end; ++back) {
    const std::size_t at = end - back;
    if (IsContinuationByte(quote[at])) continue;
    if (at + util::UTF8SequenceLength(std::string_view(quote).substr(at)) > end) end = at;
    break;
  }
  quote.resize(end);
  quote += "...";
  return quote;
}

std::string QuoteText(std::string_view text) {
  QuotedText quote;
  quote.Append(text);
  return quote.Take();
}

}  // namespace brovin::query::filter_internal
