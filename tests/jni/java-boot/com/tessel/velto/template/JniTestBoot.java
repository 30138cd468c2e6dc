package com.tessel.velto.template;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

// The only class on the VM's class path. It loads the app's classes through a loader of their
// own, as an app's loader is on a phone, so FindClass from a native thread cannot see them.
public final class JniTestBoot {
  private static URLClassLoader appLoader;

  public static synchronized Class<?> loadApp(String folder, String name) throws Exception {
    if (appLoader == null) {
      appLoader = new URLClassLoader(new URL[] {new File(folder).toURI().toURL()},
                                     JniTestBoot.class.getClassLoader());
    }
    return Class.forName(name, true, appLoader);
  }

  private JniTestBoot() {}
}
