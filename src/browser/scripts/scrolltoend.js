// Scrolls the document to its end, as a reader who wants more of a list does: the window, or,
// when the document itself cannot scroll (a page whose list scrolls in a box of its own), the
// scrollable element that holds most of the text, the first of equals. A window already at its
// end is not moved, so the page would hear of no scroll: it is told of one, as a reader who
// pulls at the end of the list tells it. Answers whether anything was scrolled.
(function () {
    var root = document.scrollingElement || document.documentElement;
    if (!root)
        return false;
    if (root.scrollHeight > root.clientHeight + 1) {
        var before = root.scrollTop;
        window.scrollTo(0, root.scrollHeight);
        if (root.scrollTop === before)
            window.dispatchEvent(new Event("scroll"));
        return true;
    }
    var best = null;
    var mostText = -1;
    var all = document.body ? document.body.getElementsByTagName("*") : [];
    for (var i = 0; i < all.length; ++i) {
        var element = all[i];
        if (element.scrollHeight <= element.clientHeight + 1)
            continue;
        var overflow = window.getComputedStyle(element).overflowY;
        if (overflow !== "auto" && overflow !== "scroll")
            continue;
        var length = element.textContent.length;
        if (length > mostText) {
            best = element;
            mostText = length;
        }
    }
    if (!best)
        return false;
    best.scrollTop = best.scrollHeight;
    return true;
})
