/*
 * Walks the text once from the front, writing each member again and comparing it with the bytes
 * there, while noting where the wanted id is or would go. The walk continues to the closing brace
 * even after the spot is known, because a splice is only sound when the whole text is in the
 * store's form. Any doubt is thrown and ends as nullopt.
 */
#include "kit/store/EditsFileScan.h"

#include <string>

#include "kit/base/Json.h"
#include "kit/base/VellamorError.h"
#include "kit/model/StoredReading.h"
#include "kit/model/StoredRecord.h"
#include "kit/store/PieceReader.h"

namespace vellamor {

namespace {

using namespace largefiles;

EditSpot scan(std::string_view text, std::string_view transactionID) {
  // The text is compared byte for byte with what the writer writes for the members read, from
  // its opening brace to its closing one; simdjson only finds the members.
  if (text.empty() || text.front() != '{') unsure();
  Source source(text);
  PieceReader reader(source, '{', '}', FileCuts::defaultPieceBytes);
  stored::ReadContext cx;
  EditSpot spot;
  bool placed = false;
  bool any = false;
  // Everything before this offset has been matched; it starts just past the opening brace.
  std::size_t at = 1;
  std::string id;
  std::string previous;
  std::string written;
  while (reader.take()) {
    reader.forEachMember([&](std::string_view key, od::value& value) {
      id.assign(key);
      if (any && !(previous < id)) unsure();  // ids sorted and unique
      TransactionEdit edit;
      stored::readStored(value, edit, cx);
      written.clear();
      if (any) written += ',';
      const std::size_t memberBegin = at + written.size();
      Json::appendString(written, id);
      written += ':';
      const std::size_t valueBegin = at + written.size();
      appendStored(written, edit);
      if (text.compare(at, written.size(), written) != 0) unsure();
      at += written.size();
      if (!placed && id == transactionID) {
        spot.begin = memberBegin;
        spot.end = at;
        spot.found = true;
        spot.value = text.substr(valueBegin, at - valueBegin);
        spot.edit = std::move(edit);
        placed = true;
      } else if (!placed && transactionID < id) {
        // In {"a":X,"c":Y} with a two-byte X, looking for b stops at c, whose member begins at 8,
        // after the comma. The new member goes there and brings its own comma behind it.
        spot.begin = spot.end = memberBegin;
        spot.joint = EditSpot::Joint::commaAfter;
        placed = true;
      }
      previous.swap(id);
      any = true;
    });
  }
  // The size test comes first, so text[at] is read only when it exists. Trailing bytes, even a
  // line feed, are refused.
  if (at + 1 != text.size() || text[at] != '}') unsure();
  if (!placed) {
    spot.begin = spot.end = at;  // before the closing brace
    spot.joint = any ? EditSpot::Joint::commaBefore : EditSpot::Joint::alone;
  }
  return spot;
}

}  // namespace

std::optional<EditSpot> findEditInStoreForm(std::string_view text, std::string_view transactionID) {
  // Other exceptions, such as a failed allocation, still reach the caller.
  try {
    return scan(text, transactionID);
  } catch (const stored::Unsure&) {
  } catch (const VellamorError&) {
  }
  return std::nullopt;
}

}  // namespace vellamor
