// How each answer source's mark is drawn: which of the kit's drawn marks it uses, how far
// the drawing is enlarged around its square, and its colour when no tint is given. The
// on-device model, and any source whose mark is missing from the kit, is shown by the
// sparkles symbol in a gradient. Pure; safe from any thread.
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <string_view>

#include "kit/model/Enums.h"

namespace vellamor {

// AskProvider for QML, where case names start with a capital; None stands for "no
// provider" in optional places.
namespace AskProviders {
Q_NAMESPACE
QML_NAMED_ELEMENT(AskProvider)

enum class Value { None = -1, Apple, Claude, OpenAI, ClaudeCode, Codex, Gemini };
Q_ENUM_NS(Value)

std::optional<AskProvider> toKit(Value value) noexcept;
Value fromKit(AskProvider provider) noexcept;
}  // namespace AskProviders

namespace ProviderMarks {

enum class MarkColor { gradient, claude, primaryText };

struct MarkStyle {
  // The drawn mark's resource name; empty for the symbol mark.
  std::string_view markName;
  double scale = 1;  // enlarges the drawing, not the space the mark takes
  MarkColor color = MarkColor::gradient;
};

MarkStyle style(AskProvider provider) noexcept;

// Monochrome marks (OpenAI, Codex, Gemini) that stand on page headers and unselected
// navigation tiles in the text colour; the others keep their own colours there.
bool tintsWithText(AskProvider provider) noexcept;

// The symbol of the symbol mark: "apple.intelligence" when the symbol table has it, else
// "sparkles".
std::string_view symbolName();

// The Claude colour, #D97757.
QColor claudeColor();

// The QML file that draws a named mark inside the kit's resources; empty when the kit has
// no such mark.
QUrl markSource(std::string_view markName);

}  // namespace ProviderMarks

class ProviderMarksObject : public QObject {
  Q_OBJECT
  QML_NAMED_ELEMENT(ProviderMarks)
  QML_SINGLETON

  Q_PROPERTY(QColor claudeColor READ claudeColor CONSTANT FINAL)
  Q_PROPERTY(QString symbolName READ symbolName CONSTANT FINAL)

 public:
  using QObject::QObject;

  QColor claudeColor() const { return ProviderMarks::claudeColor(); }
  QString symbolName() const;

  Q_INVOKABLE QString markName(vellamor::AskProviders::Value provider) const;
  Q_INVOKABLE qreal scale(vellamor::AskProviders::Value provider) const;
  Q_INVOKABLE bool tintsWithText(vellamor::AskProviders::Value provider) const;
  // The colour of an untinted drawn mark: the Claude colour, or `primaryText`.
  Q_INVOKABLE QColor markColor(vellamor::AskProviders::Value provider,
                               const QColor& primaryText) const;
  Q_INVOKABLE QUrl markSource(const QString& markName) const;
};

}  // namespace vellamor
