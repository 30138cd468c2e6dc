package com.tessel.velto.template;

// The Java side of the JNI bridge test: static methods of each signature kind the bridge carries,
// and static fields that keep what arrived for the test to read back.
public final class JniBridgeProbe {
  public static boolean lastBool;
  public static int lastInt;
  public static float lastFloat;
  public static String lastText;
  public static String lastSecondText;
  public static int calls;
  public static Thread lastThread;

  // Registered by the test; runs the library's load hook on this Java thread, with this class's
  // loader in charge of FindClass.
  private static native void nativeOnLoad();

  public static void runOnLoad() {
    nativeOnLoad();
  }

  private static void arrived() {
    calls++;
    lastThread = Thread.currentThread();
  }

  public static synchronized void noArgs() {
    arrived();
  }

  public static synchronized void take(boolean b, int i, float f, String s) {
    lastBool = b;
    lastInt = i;
    lastFloat = f;
    lastText = s;
    arrived();
  }

  public static synchronized void takeTexts(String first, String second) {
    lastText = first;
    lastSecondText = second;
    arrived();
  }

  public static synchronized boolean invert(boolean b) {
    arrived();
    return !b;
  }

  public static synchronized int add(int a, int b) {
    arrived();
    return a + b;
  }

  public static synchronized float half(float f) {
    arrived();
    return f / 2;
  }

  public static synchronized String echo(String s) {
    arrived();
    return "<" + s + ">";
  }

  // Code points, so the test sees what Java made of the text (not its UTF-16 length).
  public static synchronized int codePoints(String s) {
    arrived();
    return s.codePointCount(0, s.length());
  }

  public static String nothing() {
    return null;
  }

  public static boolean boom() {
    throw new IllegalStateException("boom from Java");
  }

  public static String boomText(String s) {
    throw new IllegalArgumentException("bad text " + s);
  }

  public static synchronized boolean lastThreadAlive() {
    return lastThread != null && lastThread.isAlive();
  }

  public static synchronized String lastThreadName() {
    return lastThread == null ? "" : lastThread.getName();
  }

  private JniBridgeProbe() {}
}
