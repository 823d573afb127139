// Runs in the page's own world when each top document is created, before the page's scripts:
// keeps count of the work the page has under way that can still change its document without a
// load (its requests not yet answered, by fetch or XMLHttpRequest; its timers of up to 5 s not
// yet run; its intervals not cleared) and whether the document has changed since its load. The
// program's scripts, which live in another world, ask for the count by an event on the document
// and are answered by another, at once. Nothing else of the page is touched: each wrapped call
// calls the page's own and gives back what it gives.
(function () {
    var pending = 0;
    var changedSinceLoad = false;
    var countedTimerMs = 5000;
    var timers = new Set();

    function begin() {
        pending += 1;
    }
    function once(done) {
        var over = false;
        return function () {
            if (!over) {
                over = true;
                done();
            }
        };
    }
    function end() {
        pending = Math.max(0, pending - 1);
    }

    var pageFetch = window.fetch;
    if (typeof pageFetch === "function") {
        window.fetch = function () {
            begin();
            var answered = once(end);
            try {
                var request = pageFetch.apply(this, arguments);
                request.then(answered, answered);
                return request;
            } catch (error) {
                answered();
                throw error;
            }
        };
    }

    var send = XMLHttpRequest.prototype.send;
    XMLHttpRequest.prototype.send = function () {
        begin();
        var answered = once(end);
        this.addEventListener("loadend", answered);
        try {
            return send.apply(this, arguments);
        } catch (error) {
            answered();
            throw error;
        }
    };

    var pageSetTimeout = window.setTimeout;
    var pageClearTimeout = window.clearTimeout;
    var pageSetInterval = window.setInterval;
    var pageClearInterval = window.clearInterval;
    window.setTimeout = function (callback, delay) {
        if (typeof callback !== "function" || Number(delay) > countedTimerMs)
            return pageSetTimeout.apply(this, arguments);
        var extra = Array.prototype.slice.call(arguments, 2);
        var id = pageSetTimeout.call(this, function () {
            if (timers.delete(id))
                end();
            return callback.apply(this, extra);
        }, delay);
        timers.add(id);
        begin();
        return id;
    };
    window.setInterval = function () {
        var id = pageSetInterval.apply(this, arguments);
        timers.add(id);
        begin();
        return id;
    };
    // Timeouts and intervals share their numbers: either call clears either.
    function clearer(pageClear) {
        return function (id) {
            if (timers.delete(id))
                end();
            return pageClear.apply(this, arguments);
        };
    }
    window.clearTimeout = clearer(pageClearTimeout);
    window.clearInterval = clearer(pageClearInterval);

    window.addEventListener("load", function () {
        new MutationObserver(function () {
            changedSinceLoad = true;
        }).observe(document, { childList: true, subtree: true, characterData: true });
    });
    document.addEventListener("vintrel-ask-pending-work", function () {
        document.dispatchEvent(new CustomEvent("vintrel-pending-work", { detail: pending + "," + (changedSinceLoad ? 1 : 0) }));
    });
})();
