// Runs in the page before the game's main(): page parameters become the
// program's options, the data folder is mounted on IndexedDB and loaded, and
// the asset package's root is passed on. The page (index.html) defines
// Module with its own hooks first.
(function() {
  // The threaded build's threads load this script too, in workers that have
  // no page: the options and the storage are the page's alone.
  if (Module["ENVIRONMENT_IS_PTHREAD"]) return;
  // ?seed=5&level=2&frames=600 → --seed 5 --level 2 --frames 600; a parameter
  // without a value (?headless) is a switch. Only names made of letters,
  // digits and '-' pass, so a parameter never becomes anything but an option.
  var args = [];
  var params = new URLSearchParams(window.location.search);
  params.forEach(function(value, name) {
    if (!/^[a-z][a-z0-9-]*$/.test(name)) {
      console.warn("snapfit: page parameter \"" + name + "\" ignored");
      return;
    }
    args.push("--" + name);
    if (value !== "") args.push(value);
  });
  Module["arguments"] = args;

  Module["preRun"] = Module["preRun"] || [];
  Module["preRun"].push(function() {
    ENV["SNAPFIT_ASSETS"] = "@SNAPFIT_WEB_ASSET_ROOT@";
    // The data folder lives in IndexedDB: loaded before main() (the run
    // waits for it), written back after every save (WebBackend).
    FS.mkdir("/snapfit");
    FS.mount(IDBFS, {}, "/snapfit");
    addRunDependency("snapfit-storage");
    FS.syncfs(true, function(err) {
      if (err) console.error("snapfit: the saved game could not be loaded from the browser's storage: " + err);
      Module.snapfitStorage = {syncs : 0, busy : false, again : false, loaded : !err};
      removeRunDependency("snapfit-storage");
    });
  });
})();
