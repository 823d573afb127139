// The field lists suggested for the page shown, as the user chooses among them: a list of the
// candidates ("候选1：记录6条，每条4个值，空值0个"), and for the current one its entries and its
// first records in the box-drawn table view, which is why the records need a fixed-pitch font.
//
//   const QList<SuggestedFieldList> lists = suggestedFieldLists(engineText(pageText));  // any thread
//   FieldSuggestionDialog dialog(lists, tableFont, window);
//   if (dialog.exec() == QDialog::Accepted) use(lists[dialog.chosen()].entries);
#pragma once

#include <QDialog>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string_view>

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace vintrel {

// How many records of a candidate the dialog shows.
inline constexpr int kShownRecords = 10;

struct SuggestedFieldList {
    QStringList entries;
    qsizetype records = 0;  // record lines the pass gives
    qsizetype valuesPerRecord = 0;
    qsizetype emptyValues = 0;
    QString firstRecords;   // the first kShownRecords of them as the table view draws them, CR LF
};

// The suggestions for a text in the engine's form, best first; none when nothing repeats. Runs
// the record pass once more for each, so a long text belongs on a worker thread: it touches no
// widget.
QList<SuggestedFieldList> suggestedFieldLists(std::string_view text);

// "候选N：记录R条，每条V个值，空值E个", N counted from 1: the words of vintrel-extract --candidates.
QString candidateCaption(int index, const SuggestedFieldList& suggestion);

class FieldSuggestionDialog : public QDialog {
    Q_OBJECT
public:
    // suggestions: at least one. tableFont: the edit area's, in which the table view lines up.
    FieldSuggestionDialog(QList<SuggestedFieldList> suggestions, const QFont& tableFont, QWidget* parent = nullptr);

    // The candidate shown, the one 确定 takes.
    int chosen() const;

private:
    void showCandidate(int index);

    QList<SuggestedFieldList> m_suggestions;
    QListWidget* m_candidates;
    QListWidget* m_entries;
    QLabel* m_recordsHeading;
    QPlainTextEdit* m_records;
};

// Shows the suggestions in a modal FieldSuggestionDialog over parent and gives the index chosen,
// none on 取消 (or when parent went away meanwhile).
using SuggestionChooser = std::function<std::optional<int>(const QList<SuggestedFieldList>&)>;
SuggestionChooser chooseInDialog(QWidget* parent, QFont tableFont);

}  // namespace vintrel
