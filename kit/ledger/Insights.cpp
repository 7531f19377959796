#include "kit/ledger/Insights.h"

#include <atomic>
#include <utility>

#include "kit/base/Cores.h"

namespace vellamor {

LedgerInsights deriveInsights(std::shared_ptr<const Ledger> handle, const std::string& today,
                              std::size_t threads) {
  const Ledger& ledger = *handle;
  LedgerInsights insights;
  insights.ledger = std::move(handle);

  // The suggestions share nothing with the rest but the ledger: they run beside all of it,
  // from the start. The flags' pass over the ledger runs on the threads; then their
  // merchants' shares and the refunds side by side; the share that ends last goes on to
  // the review order, which takes the flags found, while the refunds may still run.
  runJobs(2, 2, [&](std::size_t part) {
    if (part == 0) {
      insights.suggestions = historySuggestionsByEntry(ledger, threads);
      return;
    }
    const FlagFinder finder(ledger, threads);
    FlagFinder::Pieces pieces = finder.pieces(45, today, 2 * threads);
    std::atomic<std::size_t> piecesLeft = pieces.size();
    const auto afterFlags = [&] {
      insights.flags = pieces.flags();
      insights.reviewOrder = prioritizedReviewQueue(ledger, insights.flags, threads);
    };
    if (pieces.size() == 0) afterFlags();
    runJobs(1 + pieces.size(), threads, [&](std::size_t job) {
      if (job == 0) {
        insights.refunds = refundMatches(ledger, today, finder.groups());
        return;
      }
      pieces.run(job - 1);
      if (piecesLeft.fetch_sub(1, std::memory_order_acq_rel) == 1) afterFlags();
    });
  });
  for (const Flag& flag : insights.flags) insights.flagByEntry.try_emplace(flag.entryID, flag);
  for (const RefundMatch& match : insights.refunds) {
    insights.refundByEntry.try_emplace(match.refundID, match);
  }
  return insights;
}

}  // namespace vellamor
