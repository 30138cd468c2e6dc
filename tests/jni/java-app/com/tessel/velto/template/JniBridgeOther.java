package com.tessel.velto.template;

// An app class nobody touches before the bridge looks it up: only the cached class loader finds it.
public final class JniBridgeOther {
  public static int answer() {
    return 42;
  }

  private JniBridgeOther() {}
}
