// Whether anything in the shown document can change it without a load: a script element, an
// event handler written as an attribute (onload="…"), or a frame whose document cannot be looked
// into (another site's) or that has one of these itself. A document without any of them stays
// as it was loaded: rows that are not there cannot arrive.
(function () {
    function runsScripts(doc, depth) {
        if (doc.querySelector("script"))
            return true;
        var all = doc.getElementsByTagName("*");
        for (var i = 0; i < all.length; ++i) {
            var attributes = all[i].attributes;
            for (var j = 0; j < attributes.length; ++j) {
                if (attributes[j].name.lastIndexOf("on", 0) === 0)
                    return true;
            }
        }
        var frames = doc.querySelectorAll("iframe, frame, object, embed");
        for (var k = 0; k < frames.length; ++k) {
            var inner = null;
            try {
                inner = frames[k].contentDocument;
            } catch (e) {
                return true;
            }
            if (!inner)
                return frames[k].tagName !== "IFRAME" && frames[k].tagName !== "FRAME";
            if (depth > 8 || runsScripts(inner, depth + 1))
                return true;
        }
        return false;
    }
    return runsScripts(document, 0);
})
