#pragma once

class AppProperties;

/** Writes a setting the user has just chosen. When the settings file cannot take it, an alert
    says that the choice will not outlast this run and where the file is; the settings
    themselves only report the failure. False if writing failed. Message thread only. */
bool saveSettingsChoice (AppProperties& settings);
