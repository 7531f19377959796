import QtQuick
import QtTest
import Vellamor
import Vellamor.UI

// The loading state's indicator: still while a read is short, turning once it has taken a
// while, still again once the state is hidden.
Item {
    id: stage
    width: 800
    height: 200

    Component {
        id: readingComponent

        ReadingWorkspace {
            width: 600
            // The fixture's ledger is read: shown here as if the first read were still on.
            visible: true
            busyAfter: 300
        }
    }

    TestCase {
        name: "ReadingWorkspace"
        when: windowShown

        function test_indicatorTurnsOnlyOnceTheReadTakesAWhile() {
            const reading = createTemporaryObject(readingComponent, stage)
            verify(reading)
            const busy = findChild(reading, "readingWorkspaceBusy")
            verify(busy)
            verify(!busy.running, "the indicator turns at once")
            tryVerify(() => busy.running, 5000, "the indicator never turns")
            const mark = findChild(reading, "readingWorkspaceBusyMark")
            verify(mark.visible)
            const from = mark.rotation
            tryVerify(() => mark.rotation !== from, 5000, "the indicator stands still")
            reading.visible = false
            verify(!busy.running, "the indicator turns while hidden")
            reading.visible = true
            verify(!busy.running, "the indicator turns at once when shown again")
            tryVerify(() => busy.running, 5000, "the indicator never turns when shown again")
        }
    }
}
