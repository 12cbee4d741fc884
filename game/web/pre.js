// The page's side of the game: program arguments from the address, the data directory kept in
// IndexedDB, and the moments the page reports to whoever watches it (tests, benchmarks).
var Module = typeof Module !== 'undefined' ? Module : {};

(function () {
  // Options a link may set, as ?scene=Level1&backend=https://play.example.com. Nothing else in
  // the address reaches the program. The run options (headless, seconds, quit-on-scene, and an
  // input script from the game's own content) let a page replay a level the way a native run
  // does, for comparing the two builds.
  var allowed = ['scene', 'backend', 'seed', 'log-level', 'seconds', 'quit-on-scene', 'input'];
  var dataDir = '/data';
  var args = ['--data-dir', dataDir];
  var query = new URLSearchParams(window.location.search);
  var sameHost = function (address) {
    try {
      var url = new URL(address);
      return (url.protocol === 'http:' || url.protocol === 'https:') && url.hostname === location.hostname;
    } catch (e) {
      return false;
    }
  };
  allowed.forEach(function (name) {
    var value = query.get(name);
    if (value === null || value === '') return;
    // A link must not send the player's logins to a server of its choosing: only a server on
    // the page's own host is taken from the address (others come from the deployment settings).
    if (name === 'backend' && !sameHost(value)) {
      console.warn('[warning] backend=' + value + ' ignored: only a server on ' + location.hostname + ' may be named here');
      return;
    }
    if (name === 'input') {
      // Only a script packed with the game: content/solutions/Level7.json.
      if (!/^content\/[A-Za-z0-9_\/-]+\.json$/.test(value) || value.indexOf('..') >= 0) {
        console.warn('[warning] input=' + value + ' ignored: only a script under content/ may be named here');
        return;
      }
      value = '/' + value;
    }
    args.push('--' + name, value);
  });
  if (query.has('headless')) args.push('--headless');
  Module.arguments = args;

  // The exit code, once the program has ended (a run with a stop condition).
  Module.onExit = function (code) {
    Module.vantorExitCode = code;
  };

  // Every line of the game's log, kept for whoever watches the page.
  Module.vantorLog = [];
  var keep = function (line) {
    Module.vantorLog.push(line);
  };
  Module.print = function (line) {
    keep(line);
    console.log(line);
  };
  Module.printErr = function (line) {
    keep(line);
    console.warn(line);
  };

  // The data directory lives in memory while the game runs and in IndexedDB between visits:
  // loaded before main, written after each preference commit and whenever the page is hidden.
  // Writes never overlap: a request during a write runs once that write ends.
  var syncing = false;
  var again = false;
  Module.vantorSyncs = 0;
  // True when everything handed to vantorSyncData is in IndexedDB.
  Module.vantorSyncIdle = function () {
    return !syncing && !again;
  };
  Module.vantorSyncData = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('[warning] The game data could not be stored in the browser: ' + error);
      else Module.vantorSyncs++;
      if (again) {
        again = false;
        Module.vantorSyncData();
      }
    });
  };
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(dataDir);
    FS.mount(IDBFS, {}, dataDir);
    addRunDependency('vantor-data');
    FS.syncfs(true, function (error) {
      if (error) console.warn('[warning] The stored game data could not be read from the browser: ' + error);
      removeRunDependency('vantor-data');
    });
  });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && Module.calledRun) Module.vantorSyncData();
  });
  window.addEventListener('pagehide', function () {
    if (Module.calledRun) Module.vantorSyncData();
  });

  // ?measure: the work of each animation frame (the game's frame callback), the last 3600 of them.
  if (query.has('measure')) {
    Module.vantorFrameWork = [];
    var request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = function (callback) {
      return request(function (time) {
        var start = performance.now();
        callback(time);
        var work = Module.vantorFrameWork;
        work.push(performance.now() - start);
        if (work.length > 3600) work.shift();
      });
    };
  }

  // When the runtime is up and when the first frame has been drawn, in ms since the page opened.
  Module.onRuntimeInitialized = function () {
    Module.vantorReadyMs = performance.now();
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        Module.vantorFirstFrameMs = performance.now();
        Module.vantorSyncData();  // the device id and stores the start made
      });
    });
  };
})();
