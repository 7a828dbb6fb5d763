#pragma once
// TEMPORARY until the codec's decoder is merged.
int hrirToWav (const char* inputPath, const char* outputPath);
