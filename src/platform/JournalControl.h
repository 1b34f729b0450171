#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

namespace quillet::platform {

// The recorder/player of keyboard and mouse activity. One instance serves the whole
// program; its settings keep their values between uses.
class JournalControl : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    QString playBackFileName() const { return m_playBackFileName; }
    void setPlayBackFileName(const QString& path) { m_playBackFileName = path; }
    QString recordFileName() const { return m_recordFileName; }
    void setRecordFileName(const QString& path) { m_recordFileName = path; }
    // True: play as fast as the display takes events; false: at the recorded timing.
    bool hiSpeedPlayBack() const { return m_hiSpeedPlayBack; }
    void setHiSpeedPlayBack(bool on) { m_hiSpeedPlayBack = on; }
    // True: record the keyboard only.
    bool keyStrokesOnly() const { return m_keyStrokesOnly; }
    void setKeyStrokesOnly(bool on) { m_keyStrokesOnly = on; }

    // How the user pressed the button that ends the recording, as a shortcut value (a
    // virtual-key code with the Shift, Ctrl and Alt bits): its accelerator, or Space or Enter
    // on the focused button; 0 when no key pressed it. stopRecording() leaves those keys
    // out, and with Space or Enter also the Tab presses that moved the focus to the button.
    std::uint16_t stopKeys() const { return m_stopKeys; }
    void setStopKeys(std::uint16_t shortcut) { m_stopKeys = shortcut; }

    // Starts recording into recordFileName() and returns.
    virtual void startRecording() = 0;
    // Ends the recording; the file is complete when this returns.
    virtual void stopRecording() = 0;
    // Starts playing playBackFileName() and returns; finished() follows exactly once.
    virtual void playBack() = 0;
    // Whether a playback asked for has yet to finish. While finished() is raised, the
    // playback that ended no longer counts.
    virtual bool playbackPending() const = 0;

signals:
    // Raised once for every playBack(), however it ended.
    void finished(bool userCancel);
    // A recording or playback could not be done; text names the file and the reason.
    void failed(const QString& text);

private:
    QString m_playBackFileName;
    QString m_recordFileName;
    bool m_hiSpeedPlayBack = false;
    bool m_keyStrokesOnly = false;
    std::uint16_t m_stopKeys = 0;
};

} // namespace quillet::platform
