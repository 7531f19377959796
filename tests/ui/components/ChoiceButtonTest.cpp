// The compact picker's model: the current choice and its title, the list's positions, how a
// picked position becomes a value again, and the category choices it is given.
#include <QSignalSpy>
#include <QTest>

#include "tests/support/qt/UnitTestMain.h"
#include "ui/components/CategoryChoices.h"
#include "ui/components/ChoiceButtonModel.h"
#include "ui/components/FilterOption.h"

using namespace vellamor;

namespace {

// Checks a picker model in both directions: a value set as the selection must yield a position, a
// title and an emoji, and a position handed back as text must yield the value again through the
// chosen signal. The options are maps with the keys a script object would have, and most tests
// share one fixed list of four. The last test builds its choices from a workspace instead and
// feeds them to the same model. Each test makes its own model and gives it options before it
// selects or picks anything.
QVariantMap choice(const QVariant& value, const QString& title, const QString& emoji = {}) {
  QVariantMap map{{"value", value}, {"title", title}};
  if (!emoji.isEmpty()) map.insert("emoji", emoji);
  return map;
}

// Two options share the value 1, so from there on position and value differ: "Credit card" has the
// value 2 but sits at position 3. The tests spell out these positions, so a change of order here
// changes their expected results.
QVariantList kinds() {
  return {choice(0, "Checking", "A"), choice(1, "Savings"), choice(1, "Savings again"),
          choice(2, "Credit card", "C")};
}

}  // namespace

class ChoiceButtonTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest runs this first, then calls currentChoice() once for each row added here.
  void currentChoice_data() {
    QTest::addColumn<QVariant>("selection");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("emoji");
    QTest::newRow("with an emoji") << QVariant(0) << 0 << "Checking"
                                   << "A";
    QTest::newRow("without one") << QVariant(1) << 1 << "Savings"
                                 << "";
    QTest::newRow("equal values: the first") << QVariant(1) << 1 << "Savings"
                                             << "";
    // Script numbers are doubles, so 2.0 has to match the option stored as the int 2.
    QTest::newRow("a number from a script") << QVariant(2.0) << 3 << "Credit card"
                                            << "C";
    QTest::newRow("none of the options") << QVariant(9) << -1 << "Choose"
                                         << "";
  }
  void currentChoice() {
    QFETCH(QVariant, selection);
    QFETCH(int, index);
    ChoiceButtonModel model;
    model.setOptions(kinds());
    model.setSelection(selection);
    QTEST(model.currentIndex(), "index");
    QTEST(model.title(), "title");
    QTEST(model.emoji(), "emoji");
    // The list knows its rows by position as text: the value 2 gives "3", and a selection that
    // matches nothing gives an empty string.
    QCOMPARE(model.listSelection(), index < 0 ? QString() : QString::number(index));
  }

  void pickedPositions_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QVariant>("value");  // invalid: nothing is written
    QTest::newRow("a position") << "3" << QVariant(2);
    QTest::newRow("with a sign") << "+0" << QVariant(0);
    QTest::newRow("minus zero") << "-0" << QVariant(0);
    QTest::newRow("out of range") << "4" << QVariant();
    QTest::newRow("negative") << "-1" << QVariant();
    QTest::newRow("not a whole number") << "1.0" << QVariant();
    QTest::newRow("not a number") << "x" << QVariant();
    QTest::newRow("nothing") << "" << QVariant();
  }
  // An invalid expected value stands for refusal: choose() must return false and emit nothing.
  void pickedPositions() {
    QFETCH(QString, id);
    QFETCH(QVariant, value);
    ChoiceButtonModel model;
    model.setOptions(kinds());
    model.setSelection(0);
    // Watching starts after the setup, so only signals from choose() are counted.
    QSignalSpy chosen(&model, &ChoiceButtonModel::chosen);
    QCOMPARE(model.choose(id), value.isValid());
    QCOMPARE(chosen.count(), value.isValid() ? 1 : 0);
    if (value.isValid()) QCOMPARE(chosen.first().first(), value);
  }

  void pickingTheCurrentChoiceWritesItAgain() {
    ChoiceButtonModel model;
    model.setOptions(kinds());
    model.setSelection(0);
    QSignalSpy chosen(&model, &ChoiceButtonModel::chosen);
    // Position 0 is already selected, so a model that skipped unchanged picks would fail here.
    QVERIFY(model.choose("0"));
    QCOMPARE(chosen.count(), 1);
  }

  void theListNamesChoicesByPosition() {
    ChoiceButtonModel model;
    model.setOptions(kinds());
    const std::vector<FilterOption> list = filterOptions(model.listOptions());
    QCOMPARE(list.size(), std::size_t(4));
    // The id is the position rather than the value, which keeps the two options of value 1 apart.
    QCOMPARE(list[3].id, QString("3"));
    QCOMPARE(list[3].title, QString("Credit card"));
    QCOMPARE(list[3].emoji, QString("C"));
    QVERIFY(list[1].emoji.isEmpty() && !list[1].hasDetail && !list[1].hasTint());
  }

  void categoryChoicesInGroupOrder() {
    Workspace workspace;
    workspace.groups = {{"fun", "Fun"}, {"basics", "Basics"}};
    Category rent{"rent", "Rent"};
    rent.groupID = "basics";
    Category films{"films", "Films"};
    films.groupID = "fun";
    Category lost{"lost", "Lost"};
    // A category whose group is not in the workspace must still be offered, after the grouped
    // ones.
    lost.groupID = "no-such-group";
    Category pay{"pay", "Pay"};
    pay.groupID = "basics";
    pay.kind = CategoryKind::income;
    Category games{"games", "Games"};
    games.groupID = "fun";
    games.emoji = "G";
    workspace.categories = {rent, lost, films, pay, games};

    QStringList all;
    for (const CategoryChoice& c : categoryOptionGroups(workspace)) all.append(c.value);
    // Groups come in workspace order, fun before basics, and categories keep their own order
    // within a group: rent comes before pay.
    QCOMPARE(all, (QStringList{"films", "games", "rent", "pay", "lost"}));
    QStringList expenses;
    for (const CategoryChoice& c : expenseCategoryOptionGroups(workspace)) expenses.append(c.value);
    // Only pay is gone, being income; lost stays although its group is unknown.
    QCOMPARE(expenses, (QStringList{"films", "games", "rent", "lost"}));

    // The button reads the gadgets as it reads script objects.
    ChoiceButtonModel model;
    model.setOptions(toVariantList(categoryOptionGroups(workspace)));
    model.setSelection(QString("games"));
    QCOMPARE(model.title(), QString("Games"));
    QCOMPARE(model.emoji(), QString("G"));
    // The first choice is films, which was given no emoji above, so the choice has to supply one.
    QVERIFY(!categoryOptionGroups(workspace)[0].emoji.isEmpty());
  }
};

VELLAMOR_REGISTER_TEST(ChoiceButtonTest);

#include "ChoiceButtonTest.moc"
