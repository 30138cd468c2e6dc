package com.tessel.velto.template;

// The app's class as the library expects it; its natives live in libspa.so. Instance methods
// here (the library ignores the object), to show that both forms bind.
public final class AppConfig {
  public native boolean getIsStickee();
  public native boolean getIsFriendGame();
  public native float getFriendGameRate();
  public native boolean getIsMoreGame();
  public native float getShowCBRateMiniGame();
  public native float getShowCBRateGame();
  public native float getHBannerShowTime();
  public native int getCustomCBDataTheId();
  public native String getCustomCBDataName();
  public native String getCustomCBDataBundleId();
  public native String getCustomCBDataStoreURL();
  public native String getCustomCBDataLocalImagePath();
  public native void setCurrentCustomCBShowed();
}
