/*
 * Decides which mark, scale and colour stand for each provider. For QML, ProviderMarksObject turns
 * the Value into an AskProvider with toKit(), reads style() or tintsWithText(), and gives a
 * neutral answer when there is no provider. The name from style() then goes to markSource(), which
 * finds the drawing's file. A new provider therefore needs a case in both conversions and in
 * style(), and a new mark name needs a branch in markSource().
 */
#include "ui/marks/ProviderMarks.h"

#include <QFile>

#include "ui/base/QtText.h"
#include "ui/icons/Symbols.h"
#include "ui/theme/VellamorPalette.h"

namespace vellamor {

// Apple is 0 and Gemini is 5 in the QML enum; the build stops if the kit's numbers differ at
// either end. The conversions below go by name, not by number.
static_assert(static_cast<int>(AskProviders::Value::Apple) == static_cast<int>(AskProvider::apple));
static_assert(static_cast<int>(AskProviders::Value::Gemini) ==
              static_cast<int>(AskProvider::gemini));

std::optional<AskProvider> AskProviders::toKit(Value value) noexcept {
  switch (value) {
    case Value::None:
      return std::nullopt;
    case Value::Apple:
      return AskProvider::apple;
    case Value::Claude:
      return AskProvider::claude;
    case Value::OpenAI:
      return AskProvider::openai;
    case Value::ClaudeCode:
      return AskProvider::claudeCode;
    case Value::Codex:
      return AskProvider::codex;
    case Value::Gemini:
      return AskProvider::gemini;
  }
  // The switch has no default, so a compiler can warn about an unhandled enumerator. A number
  // outside the enum ends up here and counts as no provider.
  return std::nullopt;
}

AskProviders::Value AskProviders::fromKit(AskProvider provider) noexcept {
  switch (provider) {
    case AskProvider::apple:
      return Value::Apple;
    case AskProvider::claude:
      return Value::Claude;
    case AskProvider::openai:
      return Value::OpenAI;
    case AskProvider::claudeCode:
      return Value::ClaudeCode;
    case AskProvider::codex:
      return Value::Codex;
    case AskProvider::gemini:
      return Value::Gemini;
  }
  return Value::None;
}

namespace ProviderMarks {

MarkStyle style(AskProvider provider) noexcept {
  switch (provider) {
    case AskProvider::apple:
      return {"", 1, MarkColor::gradient};
    case AskProvider::claude:
    case AskProvider::claudeCode:
      return {"claude-mark", 1.5, MarkColor::claude};
    case AskProvider::openai:
    case AskProvider::codex:
      return {"openai-mark", 1, MarkColor::primaryText};
    case AskProvider::gemini:
      return {"gemini", 1.15, MarkColor::primaryText};
  }
  // The default style has no mark name, scale 1 and the gradient, the same as the apple case.
  return {};
}

bool tintsWithText(AskProvider provider) noexcept {
  // These are the providers to which style() gives primaryText; keep the two in step.
  return provider == AskProvider::openai || provider == AskProvider::codex ||
         provider == AskProvider::gemini;
}

std::string_view symbolName() {
  // The table has no "apple.intelligence" row, so this gives "sparkles" until one is added.
  return Symbols::codePoint("apple.intelligence") ? "apple.intelligence" : "sparkles";
}

QColor claudeColor() {
  static const QColor color = colorFromHex(0xD97757);
  return color;
}

QUrl markSource(std::string_view markName) {
  // The kit draws its marks in QML; each lives beside this file in the module's resources.
  QString file;
  if (markName == "claude-mark") file = QStringLiteral("ClaudeMark.qml");
  if (markName == "openai-mark") file = QStringLiteral("OpenAIMark.qml");
  if (markName == "gemini") file = QStringLiteral("GeminiMark.qml");
  // Reached by unknown names and by the empty name of the symbol mark.
  if (file.isEmpty()) return {};
  const QString path = QStringLiteral(":/qt/qml/Vellamor/UI/marks/") + file;
  // QFile needs the ":/" form while QML needs a URL, so "qrc" is put in front only after the
  // check, giving "qrc:/qt/qml/Vellamor/UI/marks/GeminiMark.qml" for "gemini".
  if (!QFile::exists(path)) return {};
  return QUrl(QStringLiteral("qrc") + path);
}

}  // namespace ProviderMarks

QString ProviderMarksObject::symbolName() const { return qText(ProviderMarks::symbolName()); }

QString ProviderMarksObject::markName(AskProviders::Value provider) const {
  const auto kit = AskProviders::toKit(provider);
  return kit ? qText(ProviderMarks::style(*kit).markName) : QString();
}

qreal ProviderMarksObject::scale(AskProviders::Value provider) const {
  const auto kit = AskProviders::toKit(provider);
  return kit ? ProviderMarks::style(*kit).scale : 1.0;
}

bool ProviderMarksObject::tintsWithText(AskProviders::Value provider) const {
  const auto kit = AskProviders::toKit(provider);
  return kit && ProviderMarks::tintsWithText(*kit);
}

QColor ProviderMarksObject::markColor(AskProviders::Value provider,
                                      const QColor& primaryText) const {
  const auto kit = AskProviders::toKit(provider);
  // Only the claude colour is fixed here. A gradient style and a missing provider both fall
  // through to the caller's primaryText.
  if (kit && ProviderMarks::style(*kit).color == ProviderMarks::MarkColor::claude) {
    return ProviderMarks::claudeColor();
  }
  return primaryText;
}

QUrl ProviderMarksObject::markSource(const QString& markName) const {
  return ProviderMarks::markSource(markName.toStdString());
}

}  // namespace vellamor
