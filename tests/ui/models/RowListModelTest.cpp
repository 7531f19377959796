// The row-list model's in-place updates: a view that replays what the model announces ends
// with exactly the model's rows, and what it announces is no more than what changed.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include "tests/support/qt/UnitTestMain.h"
#include "ui/models/RowListModel.h"

using namespace vellamor;

namespace {

// Tests that a list model updates its rows in place and announces exactly what it did. Lines are
// written as short texts such as "a b=2 c", which parse() turns into rows and text() turns back
// for comparison. A Mirror plays the part of a view: it listens to the model's signals, applies
// them to its own copy and counts them. If the copy ends up different from the model, an
// announcement was missing, wrong or out of order. The counts then show whether the update was as
// small as it could be.
struct Line {
  std::string id;
  int value = 0;
  bool operator==(const Line&) const = default;
};

using Lines = RowListModel<Line>;

// Rows are matched between updates by the key from the last function, the id. Roles are numbered
// in the order listed, from Qt::UserRole + 1, so lineID is + 1 and value is + 2; Mirror and the
// tests rely on those numbers.
std::unique_ptr<Lines> lines() {
  return std::make_unique<Lines>(
      std::vector<Lines::Role>{
          {"lineID", [](const Line& line) { return QString::fromStdString(line.id); }},
          {"value", [](const Line& line) { return line.value; }}},
      [](const Line& line) { return line.id; });
}

// "a b c" as lines of value 0; "a=1" gives a value.
std::vector<Line> parse(const QString& text) {
  std::vector<Line> result;
  // Skipping empty parts makes "" an empty list instead of one row with an empty id.
  for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
    const QStringList parts = word.split('=');
    result.push_back({parts[0].toStdString(), parts.size() > 1 ? parts[1].toInt() : 0});
  }
  return result;
}

// A value of 0 is left out, so parse() followed by text() gives the input back only if it has
// single spaces and never spells out "=0".
QString text(const std::vector<Line>& rows) {
  QStringList words;
  for (const Line& line : rows) {
    words << QString::fromStdString(line.id) +
                 (line.value ? QStringLiteral("=%1").arg(line.value) : QString());
  }
  return words.join(' ');
}

// What a view holds: it copies rows only when the model says they are new or changed.
struct Mirror {
  std::vector<Line> rows;
  // resets and moved count signals; removed, inserted and changed count rows.
  int resets = 0, removed = 0, inserted = 0, moved = 0, changed = 0;

  // The handlers hold this and the model by reference, so a Mirror must stay in place, and alive,
  // while the model is being updated. It starts empty: rows the model already has must be copied
  // in by hand.
  explicit Mirror(Lines& model) {
    // Reads through data() as a view would, at the moment of the signal, so the model's rows must
    // already match what it is announcing.
    const auto read = [&model](int row) {
      const QModelIndex at = model.index(row);
      return Line{model.data(at, Qt::UserRole + 1).toString().toStdString(),
                  model.data(at, Qt::UserRole + 2).toInt()};
    };
    QObject::connect(&model, &QAbstractItemModel::modelReset, [this, &model, read] {
      ++resets;
      rows.clear();
      for (int i = 0; i < model.rowCount(); ++i) rows.push_back(read(i));
    });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [this](const QModelIndex&, int first, int last) {
                       // last is included in the range, hence the + 1 here and in the end of
                       // erase(): first 2 and last 3 are two rows.
                       removed += last - first + 1;
                       rows.erase(rows.begin() + first, rows.begin() + last + 1);
                     });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [this, read](const QModelIndex&, int first, int last) {
                       inserted += last - first + 1;
                       // Going upwards puts each new row at its final index, because the ones
                       // before it are already in.
                       for (int i = first; i <= last; ++i) rows.insert(rows.begin() + i, read(i));
                     });
    QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                     [this](const QModelIndex&, int first, int, const QModelIndex&, int to) {
                       // The handler moves one row and ignores the end of the range, so it expects
                       // the model to announce moves row by row.
                       ++moved;
                       Line line = rows[first];
                       rows.erase(rows.begin() + first);
                       // Qt gives the target as it was before the row was taken out. Moving row 0
                       // of five to the end announces 5, and with the row erased the right place
                       // is 4; a move upwards needs no correction.
                       rows.insert(rows.begin() + (to > first ? to - 1 : to), line);
                     });
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [this, read](const QModelIndex& from, const QModelIndex& to) {
                       for (int i = from.row(); i <= to.row(); ++i) {
                         ++changed;
                         rows[i] = read(i);
                       }
                     });
  }
};

}  // namespace

class RowListModelTest : public QObject {
  Q_OBJECT

 private slots:
  void updatesInPlace_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("inserted");
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("changed");
    QTest::addColumn<bool>("reset");
    QTest::newRow("the same rows") << "a b c"
                                   << "a b c" << 0 << 0 << 0 << 0 << false;
    QTest::newRow("one value") << "a b c"
                               << "a b=2 c" << 0 << 0 << 0 << 1 << false;
    QTest::newRow("narrowed") << "a b c d e f"
                              << "b d e" << 3 << 0 << 0 << 0 << false;
    QTest::newRow("widened") << "b d"
                             << "a b c d e" << 0 << 3 << 0 << 0 << false;
    // Moving a alone is enough, since b c d e keep their order; moving the other four would also
    // end right but fails the count.
    QTest::newRow("one row to the end") << "a b c d e"
                                        << "b c d e a" << 0 << 0 << 1 << 0 << false;
    QTest::newRow("one row to the start") << "a b c d e"
                                          << "e a b c d" << 0 << 0 << 1 << 0 << false;
    QTest::newRow("two swapped") << "a b c d"
                                 << "a c b d" << 0 << 0 << 1 << 0 << false;
    // Only one row can stay when the order is reversed, so four rows need three moves.
    QTest::newRow("reversed") << "a b c d"
                              << "d c b a" << 0 << 0 << 3 << 0 << false;
    // d and f go, and x, y and z are new. Of the rows kept, b c e are still in order, so only g
    // and a move, and g and e have new values.
    QTest::newRow("everything at once") << "a b c d e f g"
                                        << "x g=1 b c y e=5 a z" << 2 << 3 << 2 << 2 << false;
    // With no key in common there is nothing to update in place, so one reset replaces the single
    // steps. The two rows with an empty side below follow the same rule.
    QTest::newRow("nothing kept") << "a b"
                                  << "c d" << 0 << 0 << 0 << 0 << true;
    QTest::newRow("to empty") << "a b"
                              << "" << 0 << 0 << 0 << 0 << true;
    QTest::newRow("from empty") << ""
                                << "a b" << 0 << 0 << 0 << 0 << true;
    // Two rows with the same key cannot be told apart, so the model has to reset even though a and
    // b were there before.
    QTest::newRow("a repeated key") << "a b"
                                    << "a a b" << 0 << 0 << 0 << 0 << true;
  }
  void updatesInPlace() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    auto model = lines();
    // The tester is attached before the first rows arrive, so it checks the model's signals during
    // both updates and reports problems as test failures.
    QAbstractItemModelTester tester(model.get(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    model->setRows(parse(before));
    // Created after the first setRows(), so that loading is not counted; the next line copies in
    // the starting rows.
    Mirror mirror(*model);
    mirror.rows = model->rows();

    model->setRows(parse(after));
    QCOMPARE(text(model->rows()), after);
    QCOMPARE(text(mirror.rows), after);
    QTEST(mirror.resets > 0, "reset");
    QTEST(mirror.removed, "removed");
    QTEST(mirror.inserted, "inserted");
    QTEST(mirror.moved, "moved");
    QTEST(mirror.changed, "changed");
  }

  // One row's change names only the roles that changed, or nothing when made quietly.
  void oneRowChanges_data() {
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("quietly");
    QTest::addColumn<QList<int>>("announced");
    // The id is the same before and after, so lineID must not appear among the roles.
    QTest::newRow("a value") << "b=4" << false << QList<int>{Qt::UserRole + 2};
    QTest::newRow("the same value") << "b=2" << false << QList<int>{};
    QTest::newRow("quietly") << "b=4" << true << QList<int>{};
  }
  void oneRowChanges() {
    QFETCH(QString, after);
    QFETCH(bool, quietly);
    auto model = lines();
    model->setRows(parse("a b=2 c"));
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    Line line = parse(after).front();
    if (quietly) {
      model->setRowQuietly(1, line);
    } else {
      model->setRow(1, line);
    }
    // The row is stored in either case; only the announcement depends on the call and on whether
    // the value differs.
    QCOMPARE(text(model->rows()), "a " + after + " c");
    QFETCH(QList<int>, announced);
    QCOMPARE(changed.count(), announced.isEmpty() ? 0 : 1);
    if (!announced.isEmpty()) {
      QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
      QCOMPARE(changed.first().at(2).value<QList<int>>(), announced);
    }
  }

  void theDisplayRoleReadsTheNamedRole() {
    auto model = lines();
    model->setRows(parse("a=3"));
    // Until a display role is named, Qt::DisplayRole has nothing to return.
    QCOMPARE(model->data(model->index(0), Qt::DisplayRole), QVariant());
    model->setDisplayRole("value");
    QCOMPARE(model->data(model->index(0), Qt::DisplayRole).toInt(), 3);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->setRow(0, {"a", 5});
    QCOMPARE(model->data(model->index(0), Qt::DisplayRole).toInt(), 5);
    QCOMPARE(changed.count(), 1);
    // A change to value also changes what the display role shows, so one signal must name both, in
    // this order.
    QCOMPARE(changed.first().at(2).value<QList<int>>(),
             (QList<int>{Qt::UserRole + 2, Qt::DisplayRole}));
  }

  // Every reordering of five rows, with some rows dropped and some added, ends right.
  void everyShuffleEndsRight() {
    auto model = lines();
    Mirror mirror(*model);
    // next_permutation() returns false after the last ordering, so the keys must start sorted for
    // all 120 to be visited.
    std::vector<std::string> keys{"a", "b", "c", "d", "e"};
    do {
      for (int drop = 0; drop < 3; ++drop) {
        // Each round starts from the same five rows. This step is an in-place update as well, and
        // the one mirror follows it, so an error there also shows up below.
        model->setRows(parse("a b c d e"));
        std::vector<Line> next;
        for (std::size_t i = 0; i < keys.size(); ++i) {
          // Skipping comes before the insertion below, so the round that drops position 2 adds no
          // new row. With the keys in their first order and drop 0, next is "b=1 c=2 newc=1 d=3
          // e=4".
          if (static_cast<int>(i) == drop) continue;
          next.push_back({keys[i], static_cast<int>(i)});
          if (i == 2) next.push_back({"new" + keys[i], 1});
        }
        model->setRows(next);
        QCOMPARE(text(mirror.rows), text(next));
      }
    } while (std::next_permutation(keys.begin(), keys.end()));
  }
};

VELLAMOR_REGISTER_TEST(RowListModelTest);

#include "RowListModelTest.moc"
