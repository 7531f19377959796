import QtQuick
import Vellamor.UI

// A run of values as a row of thin columns, the last one standing out; decoration only,
// so assistive technology skips it.
//
//   Sparkline { values: model.lastMonths; colorIndex: model.colorIndex }
SparklinePlot {
    Accessible.ignored: true
}
