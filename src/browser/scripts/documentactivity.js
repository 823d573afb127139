// What can still change the shown document without a load:
//   canChange         anything in it can: a script element, an event handler written as an
//                     attribute (onload="…"), or a frame whose document cannot be looked into
//                     (another site's) or that has one of these itself;
//   workUnderWay      requests not yet answered, timers not yet run (as the page's own world
//                     counts them, pendingwork.js), or frames whose scripts nobody counts;
//   changedSinceLoad  the document has changed since its load.
// A document that cannot change stays as it was loaded; one whose scripts have nothing under way
// and have not touched it since the load has no rows coming either. A document whose count
// cannot be had (created before the count was set up) is taken as busy.
(function () {
    function scriptsIn(doc) {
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
        return false;
    }
    function framesCanChange(doc, depth) {
        var frames = doc.querySelectorAll("iframe, frame, object, embed");
        for (var k = 0; k < frames.length; ++k) {
            var inner = null;
            try {
                inner = frames[k].contentDocument;
            } catch (e) {
                return true;
            }
            if (!inner) {
                if (frames[k].tagName !== "IFRAME" && frames[k].tagName !== "FRAME")
                    return true;
                continue;
            }
            if (depth > 8 || scriptsIn(inner) || framesCanChange(inner, depth + 1))
                return true;
        }
        return false;
    }

    if (framesCanChange(document, 0))
        return { canChange: true, workUnderWay: true, changedSinceLoad: true };
    if (!scriptsIn(document))
        return { canChange: false, workUnderWay: false, changedSinceLoad: false };
    var answer = null;
    function take(event) {
        answer = String(event.detail);
    }
    document.addEventListener("vintrel-pending-work", take);
    document.dispatchEvent(new CustomEvent("vintrel-ask-pending-work"));
    document.removeEventListener("vintrel-pending-work", take);
    if (answer === null)
        return { canChange: true, workUnderWay: true, changedSinceLoad: true };
    var parts = answer.split(",");
    return { canChange: true, workUnderWay: Number(parts[0]) > 0, changedSinceLoad: parts[1] === "1" };
})
