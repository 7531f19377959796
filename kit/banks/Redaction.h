// Redaction: keeps the user's secrets out of a provider's text before it is stored (a
// connection's lastError), printed (the --sync report) or handed to an agent.
//
// A provider may quote a credential in many spellings, so the text is not searched for a
// list of them: it is decoded the ways a quote can be encoded, and what it decodes to is
// compared with the secrets. A secret is found as it is, percent-encoded (hexadecimal
// digits of either case, any or every byte encoded) and escaped as in JSON text ("\/",
// "A"); and a run of base64 characters (either alphabet, with or without "=" padding,
// in any alignment) whose bytes hold a secret, in any of those spellings, goes whole, so
// base64 of a password alone, of "user:password" and of a JSON object that names the key
// (a signed token) are all found. What is found is replaced in the original text by "•••",
// overlapping and touching finds by one mark.
//
// Secrets shorter than 8 bytes are not looked for: they would match ordinary words.
//
// Holds copies of the secrets and wipes them when destroyed. Not copyable; one thread at a
// time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vellamor {

class Redaction {
 public:
  // What stands in the text where a secret was.
  static constexpr std::string_view mark = "•••";
  static constexpr std::size_t shortestSecret = 8;

  Redaction() = default;
  Redaction(const Redaction&) = delete;
  Redaction& operator=(const Redaction&) = delete;
  ~Redaction();

  // Looks for `secret` from now on; a short one or one already held is ignored.
  void add(std::string_view secret);
  void add(const std::vector<std::string>& secrets);

  // The text with every secret found in it replaced by the mark.
  std::string apply(std::string_view text) const;

 private:
  // Whether the bytes hold a secret, as it is or escaped.
  bool holdsSecret(std::string_view bytes) const;
  // Whether a run of base64 characters, decoded from any of its first four characters,
  // holds a secret.
  bool encodesSecret(std::string_view run) const;

  std::vector<std::string> secrets_;
  // The fewest base64 characters that can encode the shortest secret.
  std::size_t shortestRun_ = 0;
};

}  // namespace vellamor
