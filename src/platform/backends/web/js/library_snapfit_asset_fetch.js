// The asset fetch's page side (WebAssetFetch). Runs on the page's thread
// (fetch, the caches and the file system's writes are the page's).
mergeInto(LibraryManager.library, {
  // The page's record of its fetches: Module.snapfitFetch.files[path] =
  // {state: 1 fetching, 2 stored, 3 failed; got, total (bytes); error}, and
  // .kept[url] for the files the service worker's caches hold (listed once as
  // the game starts, in one pass over the caches rather than a lookup a file,
  // and added to as fetches succeed under a worker).
  // .offline: the server cannot be reached. navigator.onLine alone is not
  // enough (a phone on a dead network says it is online), so a HEAD request
  // for the page (which the service worker lets through) probes it at start,
  // when the browser says the network changed and every 15 s while it is
  // gone; a fetch that fails for want of a network sets it.
  snapfit_fetch_list_start__sig : 'v',
  snapfit_fetch_list_start : function() {
    var f = Module.snapfitFetch = {files : {}, kept : {}, gone : {}, warned : false, offline : !navigator.onLine};
    f.note = function(path, state, error) {
      var e = f.files[path];
      e.state = state;
      e.error = error || "";
    };
    f.probe = function() {
      fetch(document.baseURI, {method : "HEAD", cache : "no-store"})
          .then(function(r) { f.offline = false; }, function() { f.offline = true; });
    };
    f.probe();
    window.addEventListener("online", f.probe);
    window.addEventListener("offline", function() { f.offline = true; });
    setInterval(function() { if (f.offline) f.probe(); }, 15000);
    if (!("caches" in self)) return;
    f.checking = 1;
    var done = function() { f.checking = 0; };
    caches.keys().then(function(names) {
      return Promise.all(names.map(function(name) {
        return caches.open(name).then(function(cache) { return cache.keys(); });
      }));
    }).then(function(lists) {
      lists.forEach(function(requests) {
        requests.forEach(function(request) {
          var url = new URL(request.url);
          url.search = "";
          f.kept[url.href] = true;
        });
      });
      done();
    }, done);
  },

  // Fetches one file (`total` bytes are expected) and stores it at `path`
  // once its SHA-256 is `sha`.
  snapfit_fetch_start__deps : [ '$FS' ],
  snapfit_fetch_start__sig : 'viiid',
  snapfit_fetch_start : function(pathPtr, urlPtr, shaPtr, total) {
    var f = Module.snapfitFetch;
    var path = UTF8ToString(pathPtr);
    var url = new URL(UTF8ToString(urlPtr), document.baseURI).href;
    var sha = UTF8ToString(shaPtr);
    f.files[path] = {state : 1, got : 0, total : total, error : ""};
    delete f.gone[url];
    var entry = f.files[path];
    // The server answered that it has no such file, or sent another version's.
    var serverLacks = function(message) {
      var e = new Error(message);
      e.lacking = true;
      return e;
    };
    var hex = function(buf) {
      return Array.from(new Uint8Array(buf), function(b) { return b.toString(16).padStart(2, "0"); }).join("");
    };
    var notOk = function(status, statusText) {
      var message = "the server answered " + status + " " + statusText;
      return status === 404 || status === 410 ? serverLacks(message) : new Error(message);
    };
    // The page fetched a direct game link's pictures beside the code
    // (index.html, Early): such a fetch is taken over, and any other waits
    // until those have come, so that they have the bandwidth to themselves.
    var early = Module.snapfitEarly;
    var record = early.files[url];
    var bytesCome;
    if (record) {
      delete early.files[url];
      entry.early = record;
      bytesCome = record.result.then(function(answer) {
        entry.early = null;  // (the bytes are not kept twice)
        if (!answer.bytes) throw notOk(answer.status, answer.statusText);
        entry.got = answer.bytes.length;
        return answer.bytes;
      }, function(err) {
        entry.early = null;
        throw err;
      });
    } else {
      var held = early.done ? Promise.resolve() : early.settled;
      bytesCome = held.then(function() { return fetch(url); }).then(function(response) {
        if (!response.ok) throw notOk(response.status, response.statusText);
        return early.readBody(response, function(n) { entry.got += n; });
      });
    }
    bytesCome.then(function(bytes) {
      if (!(self.crypto && crypto.subtle)) {
        if (!f.warned) console.warn("snapfit: this page cannot check the files it fetches (no crypto.subtle outside https); they are taken as they come");
        f.warned = true;
        return bytes;
      }
      return crypto.subtle.digest("SHA-256", bytes).then(function(digest) {
        if (hex(digest) !== sha) throw serverLacks("the server has another version of the file (its SHA-256 is not this build's)");
        return bytes;
      });
    }).then(function(bytes) {
      var dir = path.substring(0, path.lastIndexOf("/"));
      if (dir) FS.mkdirTree(dir);
      FS.writeFile(path, bytes);
      if (navigator.serviceWorker && navigator.serviceWorker.controller) f.kept[url] = true;
      f.note(path, 2);  // (maybe from the worker's cache: says nothing of the network)
    }).catch(function(err) {
      var why = String(err && err.message || err);
      if (err instanceof TypeError || !navigator.onLine) {
        why = "the network is not there (" + why + ")";
        f.offline = true;
      }
      var lacking = !!(err && err.lacking);
      var fail = function() {
        if (lacking) f.gone[url] = true;
        f.note(path, 3, why);
      };
      // The server has moved on to another version of the game: the page
      // updates to it and reloads (index.html), the fetch under way till
      // then; only when there is no new version to be had does it fail.
      var page = Module.snapfitPage;
      if (!lacking || !page || !page.newVersionWanted) return fail();
      page.newVersionWanted(path + ": " + why).then(function(updating) {
        if (!updating) fail();
      }, fail);
    });
  },

  // The fetch's state: 0 never started, 1 fetching, 2 stored, 3 failed.
  snapfit_fetch_state__sig : 'ii',
  snapfit_fetch_state : function(pathPtr) {
    var e = Module.snapfitFetch.files[UTF8ToString(pathPtr)];
    return e ? e.state : 0;
  },

  // How much of the file has come, 0 to 1.
  snapfit_fetch_fraction__sig : 'di',
  snapfit_fetch_fraction : function(pathPtr) {
    var e = Module.snapfitFetch.files[UTF8ToString(pathPtr)];
    var got = e && e.early ? Math.max(e.got, e.early.got) : e ? e.got : 0;
    return e && e.total > 0 ? Math.min(got / e.total, 1) : 0;
  },

  // Why the fetch failed, as text the caller frees ("" when it did not).
  snapfit_fetch_error__deps : [ 'malloc' ],
  snapfit_fetch_error__sig : 'ii',
  snapfit_fetch_error : function(pathPtr) {
    var e = Module.snapfitFetch.files[UTF8ToString(pathPtr)];
    var text = e ? e.error : "";
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  },

  // 1 when the server has no copy of the file this version can use (it
  // answered 404, or with another version's bytes, and no update came).
  snapfit_fetch_gone__sig : 'ii',
  snapfit_fetch_gone : function(urlPtr) {
    var url = new URL(UTF8ToString(urlPtr), document.baseURI).href;
    return Module.snapfitFetch.gone[url] ? 1 : 0;
  },

  // 1 when the file can be had: the network is up, or the worker's cache
  // holds it; never for a file the server lacks.
  snapfit_fetch_reachable__sig : 'ii',
  snapfit_fetch_reachable : function(urlPtr) {
    var url = new URL(UTF8ToString(urlPtr), document.baseURI).href;
    var f = Module.snapfitFetch;
    if (f.gone[url]) return 0;
    // Until the worker's cache has answered, a file counts as kept.
    return (navigator.onLine && !f.offline) || f.kept[url] || f.checking > 0 ? 1 : 0;
  },
});
