// Runs in the page before the game's main(): page parameters become the
// program's options, the data folder is mounted on IndexedDB and loaded once
// this tab is its one writer, and the asset package's root is passed on. The page (index.html) defines
// Module with its own hooks first.
(function() {
  // The threaded build's threads load this script too, in workers that have
  // no page: the options and the storage are the page's alone.
  if (Module["ENVIRONMENT_IS_PTHREAD"]) return;
  // ?seed=5&level=2 → --page-parameter seed=5 --page-parameter level=2: the
  // game checks each as its option and ignores a bad one with a notice
  // (options that would end the game or write files are not taken).
  var args = [];
  new URLSearchParams(window.location.search).forEach(function(value, name) {
    args.push("--page-parameter", name + "=" + value);
  });
  Module["arguments"] = args;

  // One writer per storage: the tab holding the Web Lock "snapfit-writer"
  // loads and saves the data folder; another tab of the game shows a card
  // instead of starting, and a tap there asks the holder (BroadcastChannel)
  // to hand over: it saves, copies the storage, stops for good and says so,
  // then lets the lock go, and only then does the new tab load the storage.
  var LOCK = "snapfit-writer";
  var TAKE_OVER = "snapfit-take-over";  // sessionStorage: take over once reloaded
  var writer = Module["snapfitWriter"] = {state : "asking"};
  var page = Module["snapfitPage"];
  function sessionFlag(set) {
    try {
      if (set) return sessionStorage.setItem(TAKE_OVER, "1");
      var had = sessionStorage.getItem(TAKE_OVER) === "1";
      sessionStorage.removeItem(TAKE_OVER);
      return had;
    } catch (e) {
      return false;  // no session storage: the card asks again after a reload
    }
  }
  // Resolves once the storage copy is done and no other is asked for.
  function storageIdle(then) {
    var s = Module.snapfitStorage;
    if (s && (s.busy || s.again)) return setTimeout(function() { storageIdle(then); }, 50);
    then();
  }
  function handOver(channel) {
    if (writer.state !== "writer") return;
    writer.state = "handing over";
    if (Module.calledRun) _snapfit_web_stop();  // saves, copies the storage, no more frames
    storageIdle(function() {
      (Module.snapfitStorage = Module.snapfitStorage || {syncs : 0, busy : false, again : false}).stopped = true;
      channel.close();
      writer.state = "stopped";
      console.log("snapfit: another tab took the game over; this one saved it and no longer writes the storage");
      page.card({
        title : "Snapfit is now open in another tab",
        text : "This tab saved your game there and no longer saves.",
        action : "Play here",
        onAction : function() {
          sessionFlag(true);
          location.reload();
        },
      });
      writer.release();
    });
  }
  function hold(then) {
    writer.state = "writer";
    var channel = new BroadcastChannel(LOCK);
    channel.onmessage = function(e) {
      if (e.data === "take over") handOver(channel);
    };
    then();
    return new Promise(function(resolve) { writer.release = resolve; });
  }
  function takeOver(then) {
    writer.state = "waiting";
    page.card({title : "Snapfit is open in another tab", text : "Waiting for it to save the game…"});
    navigator.locks.request(LOCK, function() {
      page.hideCard();
      return hold(then);
    });
    var channel = new BroadcastChannel(LOCK);
    channel.postMessage("take over");
    channel.close();
  }
  // Calls then() once this tab is the storage's writer.
  function becomeWriter(then) {
    if (!(navigator.locks && navigator.locks.request) || typeof BroadcastChannel !== "function") {
      console.warn("snapfit: this browser cannot tell the game's tabs apart (no Web Locks here); " +
                   "two tabs of the game would each save over the other's");
      writer.state = "alone";
      return then();
    }
    if (sessionFlag(false)) return takeOver(then);
    navigator.locks.request(LOCK, {ifAvailable : true}, function(lock) {
      if (lock) return hold(then);
      writer.state = "card";
      console.log("snapfit: the game is open in another tab; this one waits for a tap to take it over");
      page.card({
        title : "Snapfit is open in another tab — play here instead",
        text : "Only one tab can keep the game. Playing here makes the other tab save and stop.",
        action : "Play here",
        onAction : function() { takeOver(then); },
      });
    });
  }

  Module["preRun"] = Module["preRun"] || [];
  Module["preRun"].push(function() {
    ENV["SNAPFIT_ASSETS"] = "@SNAPFIT_WEB_ASSET_ROOT@";
    // The data folder lives in IndexedDB: loaded before main() (the run
    // waits for it), written back after every save (WebBackend).
    FS.mkdir("/snapfit");
    FS.mount(IDBFS, {}, "/snapfit");
    addRunDependency("snapfit-storage");
    becomeWriter(function() {
      FS.syncfs(true, function(err) {
        if (err) console.error("snapfit: the saved game could not be loaded from the browser's storage: " + err);
        Module.snapfitStorage = {syncs : 0, busy : false, again : false, loaded : !err};
        removeRunDependency("snapfit-storage");
      });
    });
  });
})();
