// The address of every A element of the top document, in document order from position 1 of
// document.all on (position 0 is never examined). A link without an address gives "". Only
// the tag names "A" and "a" count (an XHTML or SVG link reports "a"); AREA does not.
(function () {
    var all = document.all;
    var hrefs = [];
    for (var i = 1; i < all.length; ++i) {
        var element = all[i];
        var tag = element.tagName;
        if (tag !== "A" && tag !== "a")
            continue;
        var href = element.href;
        if (typeof href !== "string") {
            // An SVG link's href is an animated string; take its address resolved like HTML's.
            var raw = href && typeof href.baseVal === "string" ? href.baseVal : "";
            try {
                href = raw === "" ? "" : new URL(raw, document.baseURI).href;
            } catch (e) {
                href = "";
            }
        }
        hrefs.push(href);
    }
    return hrefs;
})
