// The fuzz harnesses. Each takes one input of any bytes, checks what the code under test
// promises for it and throws FuzzFailure, naming the broken promise, when it does not hold;
// the sanitizers report the rest. libFuzzer runs them through FuzzerEntry.cpp (one program
// per harness); FuzzRegressionTest.cpp replays the seed corpus and every kept crash input
// as ordinary tests.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vellamor::fuzz {

struct FuzzFailure : std::logic_error {
  using std::logic_error::logic_error;
};

inline void require(bool holds, const std::string& promise) {
  if (!holds) throw FuzzFailure(promise);
}

// The same bytes to the direct and the tree decoder of transactions.json, edits.json and
// balances.json (read whole and in pieces, and as files read a few bytes at a time, with and
// without a filter): the same records, digit for digit, less those a filter leaves out, or
// both refuse; the text and file entry points give the tree's records or its error
// sentence; the edits
// scan finds spots only in text the tree reads, and splicing there gives the full rewrite.
void fuzzLargeFiles(std::string_view input);

// One line to the agent server: a reply, when there is one, is a single line of valid
// JSON, a JSON-RPC 2.0 response to that request.
void fuzzAgentLine(std::string_view input);

// Decimal number text and money text: what reads writes back and reads again to the same
// value, arithmetic and rounding keep their laws or fail with their documented errors,
// and every value formats as money.
void fuzzDecimalText(std::string_view input);

// Any bytes as the answer of a SimpleFIN Bridge, of Plaid and of Coinbase (its wallet
// pages, rates and sign-in relay): the pull either fails with a VellamorError or gives
// records that write and read back as they were and merge into a workspace; Coinbase's
// requests never leave its API host and the relay.
void fuzzBankAnswers(std::string_view input);

// A model's reply: styled for the chat bubble (only safe links, every character the model
// wrote escaped in the rich text), read as category lines (only offered entries and
// categories), and as a web model's response body in every round (an answer, or the
// round-limit error after six requests).
void fuzzModelReply(std::string_view input);

// Any bytes as a CSV file to import: it fails with one of the import's three sentences, or
// gives records that read back as written, one distinct ID per row that names its account
// and day, edits only of those rows, and the same IDs when read again.
void fuzzCSVImport(std::string_view input);

// Any bytes as a backup the user restores: read() refuses it with one of its two sentences
// and a restore then touches nothing, or the restore puts exactly its content into the
// store, which reads as a ledger and backs up to the same content again, and the safety
// copy puts back what was there.
void fuzzBackupRestore(std::string_view input);

// Any bytes as a project's agent configuration: the merge refuses only what is not a JSON
// object with an object (or nothing) under "mcpServers"; otherwise it writes this program's
// entry, keeps every other member and server as read, asks about a replaced entry only
// when it differed, and a second save changes nothing.
void fuzzAgentProject(std::string_view input);

// Any bytes as what a local agent's tool printed or wrote: Claude Code's and Gemini's
// answers are the strings their JSON names, and what any tool's answer becomes for the
// screen is non-empty, well-formed, trimmed text within the answer cap.
void fuzzAgentAnswer(std::string_view input);
// The phone sharing folder as another device may leave it (sync-state.json, zone.json,
// changes.log, batch.json, copies.json, a Wallet record and its payload, an edit record;
// the input cut at each "\n--part--\n"): a pull fails with a VellamorError or goes
// through, the Wallet data it brings changes no other connection's, and a save afterwards
// either fails with a VellamorError or reads back and is found in the change log.
void fuzzSharingFolder(std::string_view input);

// A Wallet payload and a snapshot as the phone's files hold them, and a change token's
// archive: each is refused as invalid or reads back as it was written.
void fuzzPhonePayloads(std::string_view input);

struct FuzzHarness {
  const char* name;  // also the folder of its corpus and kept inputs
  void (*run)(std::string_view input);
};

inline constexpr FuzzHarness fuzzHarnesses[] = {
    {"large-files", fuzzLargeFiles},       {"agent-line", fuzzAgentLine},
    {"decimal-text", fuzzDecimalText},     {"bank-answers", fuzzBankAnswers},
    {"model-reply", fuzzModelReply},       {"csv-import", fuzzCSVImport},
    {"backup-restore", fuzzBackupRestore}, {"agent-project", fuzzAgentProject},
    {"agent-answer", fuzzAgentAnswer},     {"sharing-folder", fuzzSharingFolder},
    {"phone-payloads", fuzzPhonePayloads},
};

}  // namespace vellamor::fuzz
