// How each answer source's mark is drawn, and that the kit carries every drawn mark it
// names.
#include <QFile>
#include <QTest>

#include "tests/support/qt/UnitTestMain.h"
#include "ui/marks/ProviderMarks.h"

using namespace vellamor;

// Checks the table that gives each answer source its mark, scale, colour and tinting, then follows
// the mark names to the files they stand for. The styles are read through ProviderMarks with the
// model's AskProvider, while the colour test goes through ProviderMarksObject, which takes the
// AskProviders values instead. The style test also converts each provider it is given to that
// second enumeration and back, which ties the two together. A source with no drawn mark has an
// empty mark name, and the symbol name is tested separately.
class ProviderMarksTest : public QObject {
  Q_OBJECT

 private slots:
  // Enumerations travel as int, and styles() casts the provider back before use.
  void styles_data() {
    QTest::addColumn<int>("provider");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("color");
    QTest::addColumn<bool>("tintsWithText");
    using enum ProviderMarks::MarkColor;
    QTest::newRow("apple") << int(AskProvider::apple) << "" << 1.0 << int(gradient) << false;
    QTest::newRow("claude") << int(AskProvider::claude) << "claude-mark" << 1.5 << int(claude)
                            << false;
    QTest::newRow("claude code") << int(AskProvider::claudeCode) << "claude-mark" << 1.5
                                 << int(claude) << false;
    QTest::newRow("openai") << int(AskProvider::openai) << "openai-mark" << 1.0 << int(primaryText)
                            << true;
    QTest::newRow("codex") << int(AskProvider::codex) << "openai-mark" << 1.0 << int(primaryText)
                           << true;
    QTest::newRow("gemini") << int(AskProvider::gemini) << "gemini" << 1.15 << int(primaryText)
                            << true;
  }
  void styles() {
    QFETCH(int, provider);
    const auto kit = static_cast<AskProvider>(provider);
    const ProviderMarks::MarkStyle style = ProviderMarks::style(kit);
    // The size is passed along with the pointer, so the conversion does not depend on a
    // terminating zero.
    QTEST(QString::fromLatin1(style.markName.data(), style.markName.size()), "mark");
    QTEST(style.scale, "scale");
    QTEST(int(style.color), "color");
    QTEST(ProviderMarks::tintsWithText(kit), "tintsWithText");
    // The QML enumeration mirrors the model's, case for case.
    QCOMPARE(AskProviders::toKit(AskProviders::fromKit(kit)), std::optional(kit));
  }

  void drawnMarksAreInTheKit() {
    for (const char* name : {"claude-mark", "openai-mark", "gemini"}) {
      const QUrl source = ProviderMarks::markSource(name);
      QVERIFY2(source.isValid() && !source.isEmpty(), name);
      // QFile wants a resource path that starts with a colon, whereas the URL's path starts with a
      // slash, so "/x" is looked up as ":/x".
      QVERIFY(QFile::exists(":" + source.path()));
    }
    QVERIFY(ProviderMarks::markSource("").isEmpty());
    // "sparkles" is the name of a symbol, not of a drawn file, so it must give no URL.
    QVERIFY(ProviderMarks::markSource("sparkles").isEmpty());
  }

  // Without the on-device model's own symbol, its mark is the sparkles.
  void symbolMarkFallsBackToSparkles() {
    QCOMPARE(QString::fromLatin1(ProviderMarks::symbolName().data()), QString("sparkles"));
  }

  void markColors() {
    const ProviderMarksObject marks;
    QCOMPARE(marks.claudeColor().name(), QString("#d97757"));
    // White is the text colour passed in. A Claude mark ignores it and keeps its own colour, while
    // Gemini's mark, which tints with the text, returns it unchanged.
    QCOMPARE(marks.markColor(AskProviders::Value::ClaudeCode, Qt::white).name(),
             QString("#d97757"));
    QCOMPARE(marks.markColor(AskProviders::Value::Gemini, Qt::white), QColor(Qt::white));
    // None stands for no provider at all and must give plain defaults: no tint and no mark name.
    QVERIFY(!marks.tintsWithText(AskProviders::Value::None));
    QCOMPARE(marks.markName(AskProviders::Value::None), QString());
  }
};

VELLAMOR_REGISTER_TEST(ProviderMarksTest);
#include "ProviderMarksTest.moc"
