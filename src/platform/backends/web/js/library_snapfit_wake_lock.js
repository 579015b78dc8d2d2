// The wake lock's page side (WebWakeLock). Runs on the page's thread.
mergeInto(LibraryManager.library, {
  // The screen kept on (Screen Wake Lock) while `want` holds; called every
  // frame. A request is answered later and may be refused (no such API, the
  // page not visible, a browser setting): a refusal is said once and the
  // request is tried again at most every 5 s. The browser lets the lock go
  // itself when the page is hidden; the next wanted frame asks again.
  // Module.snapfitWakeLock tells the page (and its tests) the state.
  snapfit_wake_lock_update__deps : [ 'malloc', 'free', 'snapfit_web_wake_lock_refused' ],
  snapfit_wake_lock_update__sig : 'vi',
  snapfit_wake_lock_update : function(want) {
    var w = Module.snapfitWakeLock;
    if (!w) {
      w = Module.snapfitWakeLock = {wanted : false, held : false, pending : false, requests : 0,
                                    releases : 0, refused : "", retryAt : 0, said : false};
    }
    w.wanted = !!want;
    if (w.wanted && !w.held && !w.pending && performance.now() >= w.retryAt) {
      var refuse = function(why) {
        w.pending = false;
        w.refused = why;
        w.retryAt = performance.now() + 5000;
        if (!w.said) {
          w.said = true;
          var size = lengthBytesUTF8(why) + 1;
          var text = _malloc(size);
          stringToUTF8(why, text, size);
          _snapfit_web_wake_lock_refused(text);
          _free(text);
        }
      };
      if (!navigator.wakeLock) {
        w.retryAt = Infinity;
        refuse("this browser has no Screen Wake Lock");
        return;
      }
      w.pending = true;
      w.requests++;
      navigator.wakeLock.request("screen").then(function(lock) {
        w.pending = false;
        lock.addEventListener("release", function() {
          w.releases++;
          if (w.lock === lock) {
            w.lock = null;
            w.held = false;
          }
        });
        if (!w.wanted) {
          lock.release();
          return;
        }
        w.lock = lock;
        w.held = true;
      }, function(err) { refuse(String(err && err.message || err)); });
    } else if (!w.wanted && w.lock) {
      var lock = w.lock;
      w.lock = null;
      w.held = false;
      lock.release();
    }
  },
});
