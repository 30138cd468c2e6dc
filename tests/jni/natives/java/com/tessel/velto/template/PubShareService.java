package com.tessel.velto.template;

// The app's class as the library expects it; its natives live in libspa.so.
public final class PubShareService {
  public static native void pictureDidSave(int result);
  public static native void changeTotalMoney(int total);
  public static native void didReceiveRewardResponse(boolean flag, String iconUrl, String appName,
                                                     String appUrl, String appId, String localUrl);
  public static native void didFailToReceiveRewardResponse();
  public static native void didCompleteVideo();
  public static native void showWarnVideo();
  public static native void removeWarnVideo();
  public static native void onUnityAdsVideoCompleted();
  public static native void endDirector();
  public static native void setWritablePaht(String path);

  private PubShareService() {}
}
