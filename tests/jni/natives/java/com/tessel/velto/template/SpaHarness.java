package com.tessel.velto.template;

// A headless engine inside this VM (tests/jni/natives/SpaHarness.cpp). Engine thread only.
final class SpaHarness {
  static native boolean start(String assets, String writable);
  static native void step(int frames, boolean swapConfigs);
  static native long frame();
  static native int postedCount(String name);
  static native int logCount(String text);
  static native int nodeCount();
  static native String writablePath();
  static native void setWritablePath(String path);
  static native String switches(int which);
  static native void use(int which);
  static native String knownTexts();
  static native void finish();

  private SpaHarness() {}
}
