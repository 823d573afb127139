// The visible text of the top document's body, or null when the document has no body.
(function () {
    var body = document.body;
    if (!body)
        return null;
    var text = body.innerText;
    return typeof text === "string" ? text : null;
})
