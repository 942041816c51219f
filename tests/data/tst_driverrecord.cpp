/*
 * Pins down the values a new DriverRecord starts with, the bit that trackedMask() gives to certain
 * fields, and the passage of a whole record through a queued signal. That last test depends on
 * Qt's metatype system, which copies the argument into an event and hands it over once the event
 * loop runs.
 */
#include "data/driverrecord.h"
#include "recordcompare.h"
#include "testmain.h"

#include <QtTest>

namespace {

// Stands in for the entry pages, which hand finished records to the main
// window through queued signals.
class Sender : public QObject
{
    Q_OBJECT
signals:
    void recordReady(DriverRecord record);
};

} // namespace

class TstDriverRecord : public QObject
{
    Q_OBJECT

private slots:
    void defaultRecord();
    void trackedMasks();
    void travelsThroughAQueuedSignal();
};

void TstDriverRecord::defaultRecord()
{
    // Every form starts from these values.
    const DriverRecord r;
    QCOMPARE(r.id, -1);
    QVERIFY(r.date_measured.isNull());
    QVERIFY(r.make.isEmpty() && r.model.isEmpty() && r.measured_by.isEmpty() && r.notes.isEmpty());
    QCOMPARE(r.v_meas, 1.0);
    QCOMPARE(r.r_series, 50.0);
    QCOMPARE(r.voltage_mode, int(VoltageMode::Rms));
    QCOMPARE(r.is_dvc, false);
    QCOMPARE(r.dvc_wiring, int(DvcWiring::Series));
    QCOMPARE(r.field_origins, qint64(0));
    QCOMPARE(r.user_entered_fields, qint64(0));

    for (const RecordNumber& n : recordNumbers()) {
        // Each entry pairs a name with a pointer to a member. A number that starts at anything but
        // 0 needs its own case here, or the loop fails and prints its name.
        const double expected = n.second == &DriverRecord::v_meas     ? 1.0
                                : n.second == &DriverRecord::r_series ? 50.0
                                                                      : 0.0;
        QVERIFY2(r.*n.second == expected, n.first);
    }
}

void TstDriverRecord::trackedMasks()
{
    QCOMPARE(trackedMask(TrackedField::Re), qint64(0x001));
    QCOMPARE(trackedMask(TrackedField::Sd), qint64(0x100));
    QCOMPARE(trackedMask(TrackedField::spl), qint64(0x800));
    // What a T/S calculation marks: computed values, and the typed Re and Dd.
    qint64 computed = 0;
    for (TrackedField f :
         {TrackedField::Qts, TrackedField::Qms, TrackedField::Qes, TrackedField::mms, TrackedField::Cms,
          TrackedField::Rms, TrackedField::BL, TrackedField::Sd, TrackedField::Vas, TrackedField::spl})
        computed |= trackedMask(f);
    // Ten fields give ten bits: 1 to 8, 10 and 11. Together with 0x201 for Re and Dd they make
    // 0xfff, so no two of these fields share a bit.
    QCOMPARE(computed, qint64(0xdfe));
    QCOMPARE(trackedMask(TrackedField::Re) | trackedMask(TrackedField::Dd), qint64(0x201));
}

void TstDriverRecord::travelsThroughAQueuedSignal()
{
    DriverRecord sent;
    sent.id = 12;
    sent.make = QStringLiteral("Acme");
    sent.date_measured = QDate(2024, 5, 1);
    sent.Qts = 0.38;
    // Bit 62 together with the low bits fits neither 32 bits nor the 53-bit precision of a double,
    // so a narrowing on the way would show.
    sent.field_origins = qint64(0xdfe) | (qint64(1) << 62);

    Sender sender;
    DriverRecord received;
    bool arrived = false;
    QObject::connect(
        &sender, &Sender::recordReady, &sender,
        [&](DriverRecord r) {
            received = r;
            arrived = true;
        },
        Qt::QueuedConnection);
    emit sender.recordReady(sent);
    QVERIFY(!arrived); // queued: needs the event loop, and so the metatype
    QTRY_VERIFY(arrived);
    QCOMPARE(recordDifference(received, sent), QString());
}

KORVAN_DATA_TEST_MAIN(TstDriverRecord)
#include "tst_driverrecord.moc"
