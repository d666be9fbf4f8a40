// What assistive technology reads from the records window's two pictures: a summary in words of
// the speed chart (the runs, the latest and the best) and of the key map (the weakest keys).
#pragma once
#include <QString>

class TSpeedChart;
class TKeyHeatMap;

QString SpeedChartSummary(const TSpeedChart& chart);
QString HeatMapSummary(const TKeyHeatMap& map);
// Gives the two pictures their accessible role, name and summary; idempotent.
void InstallRecordsAccess();
