/*
 * Turns the engine's field-list suggestions into Qt values and lets the user pick one in a dialog.
 * suggestedFieldLists does all the engine work, including one record pass per candidate to build
 * firstRecords ahead of time, so the dialog only copies stored text into its widgets when the
 * current candidate changes. chooseInDialog wraps the dialog into a SuggestionChooser that yields
 * an index or nothing.
 */
#include "fields/fieldsuggestiondialog.h"

#include "engine/fieldsuggestion.h"
#include "engine/recordpass.h"
#include "engine/recordtable.h"
#include "ui/edittext.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace vintrel {

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The first count lines of a record text, each with its CR LF.
std::string_view firstLines(std::string_view text, int count)
{
    // For "a\r\nb\r\nc" and count 2: the first CR LF is found at 1, so end becomes 3; the second
    // is found at 4, so end becomes 6, giving "a\r\nb\r\n". A last line without CR LF sets end to
    // the text's size, which also stops the loop; count 0 gives the empty view.
    std::size_t end = 0;
    for (int line = 0; line < count && end < text.size(); ++line) {
        const std::size_t next = text.find("\r\n", end);
        end = next == std::string_view::npos ? text.size() : next + 2;
    }
    return text.substr(0, end);
}

QString firstRecordsTable(std::string_view text, const std::vector<std::string>& entries)
{
    // A failed pass leaves the preview empty and keeps the candidate in the list.
    const Result<ExtractedRecords> pass = ExtractRecords(text, entries, RecordFormat::Record);
    if (!pass)
        return QString();
    // Only the first kShownRecords lines are formatted, with "," as the separator.
    return fromUtf8(FormatRecordTable(firstLines(pass->text, kShownRecords), ","));
}

QString recordsHeading(const SuggestedFieldList& suggestion)
{
    // Records 6 gives "记录（共6条）："; records 25 gives "记录（前10条，共25条）：".
    if (suggestion.records <= kShownRecords)
        return QStringLiteral("记录（共%1条）：").arg(suggestion.records);
    return QStringLiteral("记录（前%1条，共%2条）：").arg(kShownRecords).arg(suggestion.records);
}

}  // namespace

QList<SuggestedFieldList> suggestedFieldLists(std::string_view text)
{
    QList<SuggestedFieldList> lists;
    for (const FieldSuggestion& suggestion : suggestFieldLists(text)) {
        SuggestedFieldList list;
        for (const std::string& entry : suggestion.entries)
            list.entries.append(fromUtf8(entry));
        list.records = static_cast<qsizetype>(suggestion.records);
        list.valuesPerRecord = static_cast<qsizetype>(suggestion.valuesPerRecord);
        list.emptyValues = static_cast<qsizetype>(suggestion.emptyValues);
        // The preview is computed here, from the same text as the suggestion, so the dialog never
        // needs the engine.
        list.firstRecords = firstRecordsTable(text, suggestion.entries);
        lists.append(std::move(list));
    }
    return lists;
}

QString candidateCaption(int index, const SuggestedFieldList& suggestion)
{
    // index counts from 0, so candidate 0 is captioned 候选1.
    return QStringLiteral("候选%1：记录%2条，每条%3个值，空值%4个")
        .arg(index + 1)
        .arg(suggestion.records)
        .arg(suggestion.valuesPerRecord)
        .arg(suggestion.emptyValues);
}

FieldSuggestionDialog::FieldSuggestionDialog(QList<SuggestedFieldList> suggestions, const QFont& tableFont,
                                             QWidget* parent)
    : QDialog(parent),
      m_suggestions(std::move(suggestions)),
      m_candidates(new QListWidget(this)),
      m_entries(new QListWidget(this)),
      m_recordsHeading(new QLabel(this)),
      m_records(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("FieldSuggestionDialog"));
    setWindowTitle(QStringLiteral("从本页推荐字段"));

    m_candidates->setObjectName(QStringLiteral("candidates"));
    // Rows follow the order of m_suggestions, so a row number is also an index into the
    // suggestions, which chosen() and the caller rely on.
    for (int i = 0; i < m_suggestions.size(); ++i)
        m_candidates->addItem(candidateCaption(i, m_suggestions[i]));
    m_entries->setObjectName(QStringLiteral("entries"));
    m_entries->setSelectionMode(QAbstractItemView::NoSelection);
    m_entries->setFocusPolicy(Qt::NoFocus);
    m_records->setObjectName(QStringLiteral("records"));
    m_records->setReadOnly(true);
    m_records->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_records->setFont(tableFont);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Qt's own captions stay English without a translation loaded.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected before setCurrentRow(0) below, so selecting the first row fills the entries and
    // the records.
    connect(m_candidates, &QListWidget::currentRowChanged, this, &FieldSuggestionDialog::showCandidate);
    connect(m_candidates, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    auto* intro = new QLabel(QStringLiteral("本页可以这样切分记录。选一个候选字段列表，按“确定”用它替换现有的字段列表："), this);
    intro->setWordWrap(true);
    layout->addWidget(intro, 0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("候选字段列表(&L)："), this), 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("字段列表："), this), 1, 1);
    layout->addWidget(m_candidates, 2, 0);
    layout->addWidget(m_entries, 2, 1);
    layout->addWidget(m_recordsHeading, 3, 0, 1, 2);
    layout->addWidget(m_records, 4, 0, 1, 2);
    layout->addWidget(buttons, 5, 0, 1, 2);
    layout->setRowStretch(2, 2);
    layout->setRowStretch(4, 3);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    // The widget at row 1, column 0 is the label added above; making the candidate list its buddy
    // lets the &L shortcut move focus there.
    qobject_cast<QLabel*>(layout->itemAtPosition(1, 0)->widget())->setBuddy(m_candidates);

    // On an empty list the current row stays -1, which chosen() then returns.
    m_candidates->setCurrentRow(0);
    m_candidates->setFocus();
    resize(760, 560);
}

int FieldSuggestionDialog::chosen() const
{
    return m_candidates->currentRow();
}

void FieldSuggestionDialog::showCandidate(int index)
{
    // currentRowChanged also reports -1, for example when no row is current, and that must not
    // index m_suggestions.
    if (index < 0 || index >= m_suggestions.size())
        return;
    const SuggestedFieldList& suggestion = m_suggestions[index];
    m_entries->clear();
    m_entries->addItems(suggestion.entries);
    m_recordsHeading->setText(recordsHeading(suggestion));
    setEditText(m_records, suggestion.firstRecords);
}

SuggestionChooser chooseInDialog(QWidget* parent, QFont tableFont)
{
    // The parent is held weakly: a window gone before the call gets no dialog and the answer is
    // none.
    return [parent = QPointer<QWidget>(parent), tableFont](const QList<SuggestedFieldList>& suggestions) -> std::optional<int> {
        if (!parent)
            return std::nullopt;
        // On the heap: should its window go while it is open, the dialog goes with it, not twice.
        QPointer<FieldSuggestionDialog> dialog = new FieldSuggestionDialog(suggestions, tableFont, parent);
        const int result = dialog->exec();
        // exec's event loop can destroy the parent, and the dialog with it; the QPointer then
        // reads null and nothing more of the dialog is touched.
        if (!dialog)
            return std::nullopt;
        const int chosen = dialog->chosen();
        delete dialog;
        // An accepted dialog with no current row also yields none.
        if (result != QDialog::Accepted || chosen < 0)
            return std::nullopt;
        return chosen;
    };
}

}  // namespace vintrel
