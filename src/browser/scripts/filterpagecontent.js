// The page content filter pass over the top document. options names the nuisances to strip
// (the members of ContentFilterOptions); siteKey is the text an address must hold for its link
// to count as this site's. Answers nothing.
//
// Every operation that fails is skipped and the pass goes on. A value that cannot be read
// counts as a match, so its element is treated. Styles are the elements' own inline styles.
// Collections are live and walked by index, so an element that blanking an earlier one
// removed is not visited; each is asked for when its step begins.
(function (options, siteKey) {
    var doc = document;

    function text(value) {
        if (typeof value !== "string")
            throw new TypeError("not a text");
        return value;
    }

    // Three separate writes: one that fails leaves the others made.
    function hide(element) {
        try { element.style.visibility = "hidden"; } catch (e) {}
        try { element.style.height = "0px"; } catch (e) {}
        try { element.style.width = "0px"; } catch (e) {}
    }

    // Removes every child; the element keeps its attributes.
    function blank(element) {
        try { element.innerText = ""; } catch (e) {}
    }

    function walk(tagName, matches, treat) {
        var elements;
        try {
            elements = doc.getElementsByTagName(tagName);
        } catch (e) {
            return;
        }
        for (var i = 0; i < elements.length; ++i) {
            var element = elements[i];
            var match;
            try {
                match = matches(element);
            } catch (e) {
                match = true;
            }
            if (match)
                treat(element);
        }
    }

    function positionedAbsolutely(element) {
        return text(element.style.position).toLowerCase() === "absolute";
    }

    function notDisplayed(element) {
        return text(element.style.display).toLowerCase() === "none";
    }

    function hrefOf(link) {
        var href = link.href;
        if (typeof href === "string")
            return href;
        // An SVG link's href is an animated string: its address resolved like an HTML link's.
        var raw = text(href.baseVal);
        return raw === "" ? "" : new URL(raw, doc.baseURI).href;
    }

    function offSite(link) {
        var href = hrefOf(link);
        return href === "" || href.indexOf(siteKey) < 0;
    }

    function flashMovie(embed) {
        return text(embed.src).toLowerCase().indexOf(".swf") >= 0;
    }

    // Chromium's object elements have no classid member: the attribute is read instead, and
    // an object without one has the empty class id.
    function flashPlayer(object) {
        var classid = "classid" in object ? object.classid : object.getAttribute("classid");
        if (classid === null)
            classid = "";
        return text(classid).toUpperCase() === "CLSID:D27CDB6E-AE6D-11CF-96B8-444553540000";
    }

    function always() {
        return true;
    }

    if (options.floatingAds) {
        walk("div", positionedAbsolutely, hide);
        walk("span", positionedAbsolutely, hide);
    }
    if (options.hiddenJunk)
        walk("span", notDisplayed, blank);
    if (options.images)
        walk("img", always, hide);
    if (options.offSiteLinks)
        walk("a", offSite, blank);
    if (options.flash) {
        walk("embed", flashMovie, hide);
        walk("object", flashPlayer, hide);
    }
    return null;
})
