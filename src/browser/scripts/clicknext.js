// Finds the next-page element by a keyword and clicks it. Answers "clicked", "notfound" or
// "nodocument" (nothing loaded yet, or a document that is not HTML).
//
// document.all is falsy in Chromium, so it is walked by length and index, never tested as a
// value. A member that an element lacks (an SVG element has no innerText and no click) makes
// that element no match; the walk goes on.
(function (keyword) {
    var doc = document;
    if (!doc.documentElement || location.href === "about:blank"
        || !/^(text\/html|application\/xhtml\+xml)$/.test(doc.contentType))
        return "nodocument";

    function contains(text) {
        return typeof text === "string" && text.indexOf(keyword) >= 0;
    }

    function matches(element) {
        var tag = String(element.tagName).toUpperCase();
        if (tag === "A" || tag === "IMG" || tag === "BUTTON")
            return contains(element.innerHTML) || contains(element.innerText)
                || element.id === keyword;
        return tag === "INPUT" && String(element.type).toUpperCase() === "SUBMIT"
            && element.value === keyword;
    }

    function click(element) {
        try {
            element.click();
            return true;
        } catch (e) {
            return false;
        }
    }

    var all = doc.all;
    // Positions 0 and 1 (normally the html and head elements) are never examined.
    for (var i = all.length - 1; i >= 2; --i) {
        var element = all[i];
        var found = false;
        try {
            found = matches(element);
        } catch (e) {
            found = false;
        }
        if (found && click(element))
            return "clicked";
    }

    var byId = doc.getElementById(keyword);
    return byId && click(byId) ? "clicked" : "notfound";
})
