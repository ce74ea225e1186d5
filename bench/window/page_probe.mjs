// The script the bench relay puts at the top of every page it passes on: the scene's settings
// go into storage before the engine boots, first paint and fonts settled are noted, and once the scene
// is prepared the gaps between animation frames are collected and sent to /bench-report.
export function pageProbe(scene, data) {
    const settings = scene.settings ? JSON.stringify(JSON.stringify(scene.settings)) : 'null';
    return `<script>(function () {
  var settings = ${settings};
  if (settings) localStorage.setItem('veloxa.settings.v1', settings);
  var report = function (what, body) { navigator.sendBeacon('/bench-report/' + what, JSON.stringify(body)); };
  var epoch = function (t) { return performance.timeOrigin + t; };
  // Fonts count as settled at the first frame after the first contentful paint in which no
  // face is loading any more (fonts.ready alone resolves before the text has asked for any).
  function fontsSettled() {
    requestAnimationFrame(function (t) {
      var loading = false;
      document.fonts.forEach(function (face) { loading = loading || face.status === 'loading'; });
      if (loading || document.fonts.status !== 'loaded') fontsSettled();
      else report('fonts', { at: epoch(t) });
    });
  }
  new PerformanceObserver(function (list) {
    list.getEntries().forEach(function (e) {
      if (e.name !== 'first-contentful-paint') return;
      report('paint', { at: epoch(e.startTime) });
      fontsSettled();
    });
  }).observe({ type: 'paint', buffered: true });
  var prepare = ${scene.prepare.toString()};
  var data = ${JSON.stringify(data)};
  var seconds = ${scene.seconds};
  function frames() {
    return new Promise(function (resolve) {
      var gaps = [];
      var first, last;
      function step(t) {
        if (first === undefined) first = t;
        else gaps.push(t - last);
        last = t;
        if (t - first < seconds * 1000) requestAnimationFrame(step);
        else resolve({ gaps: gaps, ms: t - first });
      }
      requestAnimationFrame(step);
    });
  }
  addEventListener('load', function () {
    var booted = setInterval(function () {
      if (!window.VELOXA || !window.VELOXAT) return;
      clearInterval(booted);
      Promise.resolve(prepare(data)).then(frames).then(function (r) {
        report('frames', { gaps: r.gaps, ms: r.ms, mode: window.VELOXA.mode });
      }, function (e) { report('frames', { error: String(e) }); });
    }, 100);
  });
})();</script>`;
}
