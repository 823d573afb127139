// A mark of the document's content as it stands: "<document>:<changes>". The first call on a
// document starts counting the changes made to it (nodes added or removed, text changed), so a
// later mark differs from an earlier one once a script has changed the document in place, or
// once another document is shown. The count lives in the application world, out of the page's
// reach.
(function () {
    var state = window.vintrelChanges;
    if (!state) {
        state = { id: Math.random().toString(36).slice(2), count: 0 };
        window.vintrelChanges = state;
        new MutationObserver(function (records) {
            state.count += records.length;
        }).observe(document, { childList: true, subtree: true, characterData: true });
    }
    return state.id + ":" + state.count;
})
