package com.tessel.velto.template;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.Future;
import java.util.concurrent.atomic.AtomicInteger;

// Every native method of PubShareService and AppConfig called through a real VM, from several
// Java threads, while one Java thread ("engine") steps a headless engine in libspa.so.
// Arguments: libspa.so, the harness library, the asset folder. Exit code 0 when all checks hold.
public final class NativesTest {
  static final String UNLOCK = "NOTIFICATION_VIDEO_COMPLETED_UNLOCK_TOOL";
  static final ExecutorService engine = Executors.newSingleThreadExecutor(r -> new Thread(r, "engine"));
  static final List<String> failures = new ArrayList<>();

  static synchronized void check(boolean ok, String what) {
    System.out.println((ok ? "ok: " : "FAILED: ") + what);
    if (!ok) failures.add(what);
  }

  static <T> T onEngine(Callable<T> task) throws Exception { return engine.submit(task).get(); }

  static void onEngine(Runnable task) throws Exception { engine.submit(task).get(); }

  // Runs each task on a Java thread of its own, all at once, and waits for them.
  static void onJavaThreads(Runnable... tasks) throws InterruptedException {
    List<Thread> threads = new ArrayList<>();
    for (int i = 0; i < tasks.length; ++i) threads.add(new Thread(tasks[i], "java-" + i));
    for (Thread t : threads) t.start();
    for (Thread t : threads) t.join();
  }

  public static void main(String[] args) throws Exception {
    System.load(args[0]);
    System.load(args[1]);
    Path work = Files.createTempDirectory("spa-natives");
    String assets = args[2];
    check(onEngine(() -> SpaHarness.start(assets, work.resolve("writable").toString())), "engine started");
    try {
      videoCompletedPostsOnTheNextFrame();
      bannerComesAndGoesOnTheEngineThread();
      rewardAnswersAndFailures();
      writablePath(work);
      plainCalls();
      entryRotationAndTexts();
      gettersWhileTheEngineRefreshes();
    } finally {
      onEngine(SpaHarness::finish);
      engine.shutdown();
      try (java.util.stream.Stream<Path> files = Files.walk(work)) {
        files.sorted(java.util.Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
      }
    }
    System.out.println(failures.isEmpty() ? "ALL PASSED" : failures.size() + " FAILED");
    System.exit(failures.isEmpty() ? 0 : 1);
  }

  static void videoCompletedPostsOnTheNextFrame() throws Exception {
    onEngine(() -> SpaHarness.step(1, false));
    int before = onEngine(() -> SpaHarness.postedCount(UNLOCK));
    long frame = onEngine(SpaHarness::frame);
    onJavaThreads(PubShareService::didCompleteVideo, PubShareService::didCompleteVideo,
                  PubShareService::onUnityAdsVideoCompleted, PubShareService::onUnityAdsVideoCompleted);
    check(onEngine(() -> SpaHarness.postedCount(UNLOCK)) == before, "video completion: nothing before the frame");
    check(onEngine(SpaHarness::frame) == frame, "video completion: no frame ran meanwhile");
    onEngine(() -> SpaHarness.step(1, false));
    check(onEngine(() -> SpaHarness.postedCount(UNLOCK)) == before + 4,
          "didCompleteVideo and onUnityAdsVideoCompleted each post " + UNLOCK + " on the next frame");
    check(onEngine(() -> SpaHarness.postedCount("NOTIFICATION_UNITYADS_UNLOCK_ITEM_SUCCESS")) == 0,
          "onUnityAdsVideoCompleted does not take the Unity Ads reward path");
  }

  static void bannerComesAndGoesOnTheEngineThread() throws Exception {
    int empty = onEngine(SpaHarness::nodeCount);
    onJavaThreads(PubShareService::showWarnVideo, PubShareService::showWarnVideo);
    check(onEngine(SpaHarness::nodeCount) == empty, "showWarnVideo: nothing built before the frame");
    onEngine(() -> SpaHarness.step(1, false));
    int shown = onEngine(SpaHarness::nodeCount);
    check(shown > empty, "showWarnVideo: the banner is there after the next frame");
    // Reaches Java only through the bridge that libspa.so's JNI_OnLoad installed.
    check(QKJni.count("logFlurryEvent DisplayAutoVideoButton") == 1,
          "the banner's analytics event reaches QKJni from the engine thread: " + QKJni.calls);
    onJavaThreads(PubShareService::removeWarnVideo);
    onEngine(() -> SpaHarness.step(60, false));
    check(onEngine(SpaHarness::nodeCount) == empty, "removeWarnVideo: the banner is gone after sliding out");
  }

  static void rewardAnswersAndFailures() throws Exception {
    onJavaThreads(
        () -> PubShareService.didReceiveRewardResponse(true, "http://i/\uD83D\uDEC1.png", "Name", "http://a",
                                                       "id-4", "/local/5"),
        () -> PubShareService.didReceiveRewardResponse(false, null, "N", "U", null, "L"),
        PubShareService::didFailToReceiveRewardResponse);
    check(onEngine(() -> SpaHarness.logCount(">>>>>>Response1")) == 2, "reward answer logged per call");
    check(onEngine(() -> SpaHarness.logCount(">>>>>>Response3")) == 1, "reward failure logged");
    check(onEngine(() -> SpaHarness.logCount("null reward app id, taken as \"\"")) == 1,
          "a null id is taken as empty with a log line");
    check(onEngine(() -> SpaHarness.logCount("null reward icon url, taken as \"\"")) == 1,
          "a null icon address is taken as empty with a log line");
  }

  static void writablePath(Path work) throws Exception {
    Path target = work.resolve("dossier-\u00e9-\uD83D\uDEC1");
    Files.createDirectories(target);
    onJavaThreads(() -> PubShareService.setWritablePaht(target.toString()));
    check(onEngine(SpaHarness::writablePath).equals(target + "/"), "setWritablePaht sets the writable folder");
    check(Files.isDirectory(target), "setWritablePaht: the folder stays");
    for (String bad : Arrays.asList(null, "", "relative/dir", target + "\u0000/x", "/", "/proc/self",
                                    "/dev/null", target + "/../x", work.resolve("missing").toString())) {
      onJavaThreads(() -> PubShareService.setWritablePaht(bad));
      check(onEngine(SpaHarness::writablePath).equals(target + "/"),
            "setWritablePaht keeps the folder for " + (bad == null ? "null" : "\"" + bad.replace("\u0000", "\\0") + "\""));
    }
    check(onEngine(() -> SpaHarness.logCount("null writable path")) == 1, "a null path is logged");
  }

  static void plainCalls() throws Exception {
    int lines = onEngine(() -> SpaHarness.logCount(""));
    int nodes = onEngine(SpaHarness::nodeCount);
    onJavaThreads(() -> PubShareService.pictureDidSave(Integer.MIN_VALUE),
                  () -> PubShareService.changeTotalMoney(Integer.MAX_VALUE),
                  () -> PubShareService.pictureDidSave(1), () -> PubShareService.changeTotalMoney(-5));
    check(onEngine(() -> SpaHarness.logCount("")) == lines && onEngine(SpaHarness::nodeCount) == nodes,
          "pictureDidSave and changeTotalMoney change nothing");
    onJavaThreads(PubShareService::endDirector);
    check(onEngine(() -> SpaHarness.logCount("---endDirector")) == 1, "endDirector logs ---endDirector");
  }

  // The other list (ids 11 and 12) offers its two entries in turn, texts intact outside the BMP.
  static void entryRotationAndTexts() throws Exception {
    onEngine(() -> SpaHarness.use(1));
    AppConfig config = new AppConfig();
    Set<String> names = new HashSet<>();
    Set<Integer> ids = new HashSet<>();
    for (int i = 0; i < 2; ++i) {
      ids.add(config.getCustomCBDataTheId());
      names.add(config.getCustomCBDataName());
      String path = config.getCustomCBDataLocalImagePath();
      check(path.endsWith("_icon.png") && Files.isRegularFile(Path.of(path)), "the icon path is a file: " + path);
      check(config.getCustomCBDataStoreURL().startsWith("market://o1"), "store URL of the entry on offer");
      check(config.getCustomCBDataBundleId().startsWith("com.tessel.velto.other1"), "bundle id of the entry");
      config.setCurrentCustomCBShowed();
    }
    check(ids.equals(new HashSet<>(Arrays.asList(11, 12))), "both entries offered in turn: " + ids);
    check(names.equals(new HashSet<>(Arrays.asList("Spa \uD83D\uDEC1 Days", "Caf\u00e9 \u00e0 la carte"))),
          "names reach Java intact: " + names);
    onEngine(() -> SpaHarness.use(0));
  }

  static void gettersWhileTheEngineRefreshes() throws Exception {
    String[][] switches = {onEngine(() -> SpaHarness.switches(0)).split(" "),
                           onEngine(() -> SpaHarness.switches(1)).split(" ")};
    Set<String> known = new HashSet<>(Arrays.asList(onEngine(SpaHarness::knownTexts).split("\n")));
    known.add("");
    Set<Integer> knownIds = new HashSet<>(Arrays.asList(-1, 1, 2, 3, 11, 12));
    int before = onEngine(() -> SpaHarness.postedCount(UNLOCK));

    // A fixed amount of work on both sides, so the time taken does not hang on the scheduler:
    // the engine steps FRAMES frames, yielding after each so that the readers get their turn,
    // while each reader does its 400 rounds.
    final int FRAMES = 240;
    AtomicInteger frames = new AtomicInteger();
    Future<?> loop = engine.submit(() -> {
      for (int f = 0; f < FRAMES; ++f) {
        SpaHarness.step(1, true);
        frames.incrementAndGet();
        Thread.yield();
      }
    });
    AtomicInteger videos = new AtomicInteger();
    AtomicInteger bad = new AtomicInteger();
    List<String> badSamples = new ArrayList<>();
    Runnable worker = () -> {
      AppConfig config = new AppConfig();
      for (int i = 0; i < 400; ++i) {
        String[] got = {config.getIsStickee() ? "1" : "0", config.getIsFriendGame() ? "1" : "0",
                        Float.toString(config.getFriendGameRate()), config.getIsMoreGame() ? "1" : "0",
                        Float.toString(config.getShowCBRateMiniGame()), Float.toString(config.getShowCBRateGame()),
                        Float.toString(config.getHBannerShowTime())};
        for (int k = 0; k < got.length; ++k) {
          boolean flag = k == 0 || k == 1 || k == 3;
          boolean ok = false;
          for (String[] s : switches)
            ok |= flag ? s[k].equals(got[k]) : Float.parseFloat(s[k]) == Float.parseFloat(got[k]);
          if (!ok) {
            bad.incrementAndGet();
            synchronized (badSamples) { badSamples.add("switch " + k + " = " + got[k]); }
          }
        }
        int id = config.getCustomCBDataTheId();
        String[] texts = {config.getCustomCBDataName(), config.getCustomCBDataBundleId(),
                          config.getCustomCBDataStoreURL()};
        String path = config.getCustomCBDataLocalImagePath();
        boolean ok = knownIds.contains(id) && (path.isEmpty() || path.endsWith("_icon.png"));
        for (String t : texts) ok &= known.contains(t);
        if (!ok) {
          bad.incrementAndGet();
          synchronized (badSamples) { badSamples.add("entry " + id + " " + Arrays.toString(texts) + " " + path); }
        }
        if (i % 7 == 0) config.setCurrentCustomCBShowed();
        if (i % 50 == 0) {
          PubShareService.didCompleteVideo();
          PubShareService.onUnityAdsVideoCompleted();
          videos.addAndGet(2);
          PubShareService.didReceiveRewardResponse(true, "i", "n", "u", "d", "l");
          PubShareService.didFailToReceiveRewardResponse();
          PubShareService.pictureDidSave(i);
          PubShareService.changeTotalMoney(i);
        }
      }
    };
    onJavaThreads(worker, worker, worker, worker, worker, worker);
    loop.get();
    onEngine(() -> SpaHarness.step(1, false));
    check(frames.get() == FRAMES, "the engine stepped " + frames.get() + " frames meanwhile");
    check(bad.get() == 0, "every answer is one of the two configurations' " +
          (badSamples.isEmpty() ? "" : badSamples.subList(0, Math.min(5, badSamples.size())).toString()));
    check(onEngine(() -> SpaHarness.postedCount(UNLOCK)) == before + videos.get(),
          "every completed video posted once (" + videos.get() + ")");
  }
}

// The app's class for the library's calls into Java, found by libspa.so's JNI_OnLoad on the
// loading thread. Only the method this test looks at.
final class QKJni {
  static final List<String> calls = new ArrayList<>();

  static synchronized void logFlurryEvent(String name) { calls.add("logFlurryEvent " + name); }

  static synchronized int count(String call) { return java.util.Collections.frequency(calls, call); }

  private QKJni() {}
}
