#include "filter/contentfilter.h"

#include "engine/recordtable.h"
#include "filter/sitekey.h"
#include "ui/edittext.h"
#include "ui/maincontrols.h"

#include <QAction>
#include <QPlainTextEdit>

namespace vintrel {

// A checkable item's mark is turned by the menu itself before the item's handler runs.
const std::array<ContentFilter::ItemHandler, 8> ContentFilter::kItemHandlers = {
    &ContentFilter::filterOptionSwitched,     // 0 floating advertisements
    &ContentFilter::filterOptionSwitched,     // 1 Flash animations
    &ContentFilter::filterOptionSwitched,     // 2 images
    &ContentFilter::filterOptionSwitched,     // 3 hidden junk text
    &ContentFilter::filterOptionSwitched,     // 4 off-site links
    &ContentFilter::separator,                // 5
    &ContentFilter::newWindowOptionSwitched,  // 6 open new windows in a new main window
    &ContentFilter::showRecordTable,          // 7
};

ContentFilter::ContentFilter(MainControls& controls, BrowserHost& browser, QObject* parent)
    : QObject(parent), m_controls(controls), m_browser(browser)
{
    for (int i = 0; i < int(kItemHandlers.size()); ++i)
        connect(controls.menuguolue[i], &QAction::triggered, this, [this, i] { menuguolueClick(i); });
    // Direct: the pass is asked for inside the load's end, before anything that the load's end
    // starts (automatic collection's capture) can ask for the page's text.
    connect(&browser, &BrowserHost::downloadComplete, this, &ContentFilter::FilterPageContent);
}

void ContentFilter::menuguolueClick(int index)
{
    if (index < 0 || index >= int(kItemHandlers.size()))
        return;
    (this->*kItemHandlers[index])();
}

ContentFilterOptions ContentFilter::options() const
{
    const auto ticked = [this](int item) { return m_controls.menuguolue[item]->isChecked(); };
    ContentFilterOptions options;
    options.floatingAds = ticked(0);
    options.flash = ticked(1);
    options.images = ticked(2);
    options.hiddenJunk = ticked(3);
    options.offSiteLinks = ticked(4);
    return options;
}

void ContentFilter::FilterPageContent()
{
    const ContentFilterOptions switches = options();
    // With every switch off the pass would touch nothing.
    if (switches == ContentFilterOptions())
        return;
    m_browser.filterPageContent(switches, switches.offSiteLinks ? siteKey(m_browser.locationUrl()) : QString());
}

// The reload ends in a download end, whose pass sees the new switches; switching one off so
// brings the stripped content back.
void ContentFilter::filterOptionSwitched()
{
    m_browser.refresh();
}

// Read by the window when a page asks for a new window; nothing to do now.
void ContentFilter::newWindowOptionSwitched() {}

void ContentFilter::separator() {}

void ContentFilter::showRecordTable()
{
    const QByteArray text = editText(m_controls.Text1).toUtf8();
    const std::string table = FormatRecordTable(std::string_view(text.constData(), size_t(text.size())), ",");
    setEditText(m_controls.Text1, QString::fromUtf8(table.data(), qsizetype(table.size())));
}

}  // namespace vintrel
