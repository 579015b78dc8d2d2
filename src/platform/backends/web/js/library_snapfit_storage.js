// The storage copy's page side (WebStorage): the data folder, mounted on
// IndexedDB by snapfit-pre.js, copied back to it. Runs on the page's thread
// (WebStorage queues calls from other threads there).
mergeInto(LibraryManager.library, {
  // Copies the data folder to IndexedDB. Calls made while a copy runs are
  // joined into one more copy after it, so the last save always reaches it.
  // Module.snapfitStorage tells the page (and its tests) how far it is.
  //
  // A copy lists the folder first and reads the files later. A file listed
  // and gone before it is read (a save on the writer thread renaming its
  // temporary file in between) ends the copy with an error while the rest of
  // it is still being stored, and the renamed file is not in it. So a failed
  // copy is made again, up to kRetries times in a row: the new copy starts
  // once the failed one's writes are done (IndexedDB runs them in order) and
  // takes what it missed.
  //
  // The outcome goes to the game's SaveHealth (the screens' notice): a copy
  // that failed again after its retries as failing, the next that works as
  // working again.
  snapfit_storage_sync__deps : [ '$FS', 'snapfit_web_sync_again', 'snapfit_web_storage_outcome' ],
  snapfit_storage_sync__sig : 'v',
  snapfit_storage_sync : function() {
    var kRetries = 3;
    var s = Module.snapfitStorage || (Module.snapfitStorage = {syncs : 0, busy : false, again : false});
    if (s.stopped) return;  // another tab writes the storage now (snapfit-pre.js)
    if (s.busy) {
      s.again = true;
      return;
    }
    s.busy = true;
    FS.syncfs(false, function(err) {
      s.busy = false;
      s.syncs++;
      if (err) {
        s.failures = (s.failures || 0) + 1;
        var retry = s.failures <= kRetries;
        console.error("snapfit: saving to the browser's storage failed: " + err +
                      (retry ? "; the data folder is copied again"
                             : "; the " + kRetries + " copies made again failed too, so the next save tries again"));
        if (retry) s.again = true;
        else _snapfit_web_storage_outcome(err && err.name === 'QuotaExceededError' ? 1 : 2);
      } else {
        s.failures = 0;
        _snapfit_web_storage_outcome(0);
      }
      if (s.again) {
        s.again = false;
        _snapfit_web_sync_again();
      }
    });
  },
});
