/*
 * Offers a RemotePlayer to the desktop over D-Bus as an MPRIS media player and holds off the
 * screensaver while it shows video. Calls from the bus enter through two adaptors that hang on one
 * MprisObject and go on to the player; those that may change its state then call Changed, which
 * runs Impl::Refresh. Refresh reads the player's state, compares it with what the bus was last
 * told and sends the differences, a Seeked signal for a jump and the wish for the inhibit. A
 * client's seek takes a shorter way, through onSought. Without a bus connection nothing is
 * exported and Refresh returns at once.
 */
#include "platform/DesktopBus.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

#include "platform/InstallLayout.h"
#include "platform/PlayableKinds.h"
#include "platform/RemotePlayer.h"

namespace {
// The MPRIS specification fixes these names and clients look them up literally, so a changed
// letter hides the player from them.
const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

constexpr double kMicroseconds = 1e6;
// A position further than this from where steady playback would be is a jump.
constexpr double kJumpSeconds = 1.5;

qlonglong Micro(double seconds) { return std::llround(seconds * kMicroseconds); }

// Builds a D-Bus object path from the app id and the serial: an id of the form a.b.C and serial 7
// give /a/b/C/Track/7. Path elements may hold only letters, digits and underscores, so the id must
// keep to those between its dots. SetPosition compares against the same path.
QString TrackPath(quint64 serial) {
  if (serial == 0) return kNoTrack;
  return QStringLiteral("/%1/Track/%2")
      .arg(QString::fromLatin1(kAppId).replace(QLatin1Char('.'), QLatin1Char('/')))
      .arg(serial);
}

// Stopped leaves by break, so a value outside the enum also gets a text, and with no default the
// compiler can still warn of an unlisted case.
QString StatusText(RemotePlayer::Status status) {
  switch (status) {
    case RemotePlayer::Status::Playing:
      return QStringLiteral("Playing");
    case RemotePlayer::Status::Paused:
      return QStringLiteral("Paused");
    case RemotePlayer::Status::Stopped:
      break;
  }
  return QStringLiteral("Stopped");
}

QString LoopText(RemotePlayer::Loop loop) {
  switch (loop) {
    case RemotePlayer::Loop::Track:
      return QStringLiteral("Track");
    case RemotePlayer::Loop::Playlist:
      return QStringLiteral("Playlist");
    case RemotePlayer::Loop::None:
      break;
  }
  return QStringLiteral("None");
}

QVariantMap MetadataOf(const RemotePlayer::Item& item) {
  QVariantMap map;
  // Wrapped as QDBusObjectPath so that it travels as an object path; a bare QString would go out
  // as a string.
  map.insert(QStringLiteral("mpris:trackid"),
             QVariant::fromValue(QDBusObjectPath(TrackPath(item.serial))));
  // Serial 0 means no current item, and the map then holds the track id alone. Below, an unknown
  // address or length is left out rather than sent as empty or 0.
  if (item.serial == 0) return map;
  map.insert(QStringLiteral("xesam:title"), item.title);
  if (!item.url.isEmpty()) map.insert(QStringLiteral("xesam:url"), item.url);
  if (item.lengthSeconds > 0) map.insert(QStringLiteral("mpris:length"), Micro(item.lengthSeconds));
  return map;
}

bool SameItem(const RemotePlayer::Item& a, const RemotePlayer::Item& b) {
  // Lengths are compared as the microseconds that would be sent, so a difference too small to show
  // in the metadata causes no signal.
  return a.serial == b.serial && a.title == b.title && a.url == b.url &&
         Micro(a.lengthSeconds) == Micro(b.lengthSeconds);
}

// The object the two adaptors hang on; it tells the owner when a command may have changed the
// state, so that the signals follow at once.
class MprisObject final : public QObject {
 public:
  // changed must hold a function: Changed calls it without a test.
  explicit MprisObject(std::function<void()> changed) : changed_(std::move(changed)) {}
  void Changed() const { changed_(); }

 private:
  std::function<void()> changed_;
};

// Answers for the program as a whole, apart from playback. Qt exports the properties and slots by
// their declared names and types, so renaming one changes the bus interface.
class MprisRoot final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
  Q_PROPERTY(bool CanQuit READ CanQuit)
  Q_PROPERTY(bool CanRaise READ CanRaise)
  Q_PROPERTY(bool HasTrackList READ HasTrackList)
  Q_PROPERTY(QString Identity READ Identity)
  Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
  Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
  Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
  Q_PROPERTY(bool Fullscreen READ Fullscreen WRITE SetFullscreen)
  Q_PROPERTY(bool CanSetFullscreen READ CanSetFullscreen)

 public:
  MprisRoot(MprisObject* parent, RemotePlayer& player)
      : QDBusAbstractAdaptor(parent), object_(parent), player_(player) {}

  bool CanQuit() const { return true; }
  bool CanRaise() const { return true; }
  bool HasTrackList() const { return false; }
  QString Identity() const { return QStringLiteral("QUARVELINE Media Player"); }
  QString DesktopEntry() const { return QString::fromLatin1(kAppId); }
  QStringList SupportedUriSchemes() const {
    return {QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")};
  }
  QStringList SupportedMimeTypes() const {
    // split keeps empty parts, so a ';' at the end of the list would add an empty type.
    return QString::fromLatin1(kPlayableMimeTypes).split(QLatin1Char(';'));
  }
  bool Fullscreen() const { return player_.Fullscreen(); }
  void SetFullscreen(bool on) {
    if (player_.CanSetFullscreen()) player_.SetFullscreen(on);
    // Called even when the player refused; Refresh compares before it sends, so a refusal alone
    // causes no signal.
    object_->Changed();
  }
  bool CanSetFullscreen() const { return player_.CanSetFullscreen(); }

 public slots:
  void Raise() { player_.Raise(); }
  // The reply goes out before the window closes, so the caller is not left waiting.
  void Quit() {
    // The adaptor is the context object, so the queued call is dropped if the adaptor is destroyed
    // first.
    QMetaObject::invokeMethod(
        this, [this] { player_.Quit(); }, Qt::QueuedConnection);
  }

 private:
  MprisObject* object_;
  RemotePlayer& player_;
};

// Answers for playback. The getters ask the player anew at each read, so a client can see a change
// before Refresh has signalled it. Rate, MinimumRate and MaximumRate share one getter, which pins
// the speed at 1.
class MprisPlayer final : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
  Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
  Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
  Q_PROPERTY(double Rate READ Rate WRITE SetRate)
  Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
  Q_PROPERTY(QVariantMap Metadata READ Metadata)
  Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
  Q_PROPERTY(qlonglong Position READ Position)
  Q_PROPERTY(double MinimumRate READ Rate)
  Q_PROPERTY(double MaximumRate READ Rate)
  Q_PROPERTY(bool CanGoNext READ CanGoNext)
  Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
  Q_PROPERTY(bool CanPlay READ CanPlay)
  Q_PROPERTY(bool CanPause READ CanPause)
  Q_PROPERTY(bool CanSeek READ CanSeek)
  Q_PROPERTY(bool CanControl READ CanControl)

 public:
  MprisPlayer(MprisObject* parent, RemotePlayer& player, QDBusConnection bus)
      : QDBusAbstractAdaptor(parent), object_(parent), player_(player), bus_(std::move(bus)) {}

  QString PlaybackStatus() const { return StatusText(player_.PlaybackStatus()); }
  QString LoopStatus() const { return LoopText(player_.LoopStatus()); }
  void SetLoopStatus(const QString& loop) {
    // The match is exact and case-sensitive: "track" or an unknown word leaves the loop as it was.
    if (loop == QLatin1String("None"))
      player_.SetLoopStatus(RemotePlayer::Loop::None);
    else if (loop == QLatin1String("Track"))
      player_.SetLoopStatus(RemotePlayer::Loop::Track);
    else if (loop == QLatin1String("Playlist"))
      player_.SetLoopStatus(RemotePlayer::Loop::Playlist);
    object_->Changed();
  }
  double Rate() const { return 1.0; }
  void SetRate(double) {}  // one speed only
  bool Shuffle() const { return player_.Shuffle(); }
  void SetShuffle(bool on) {
    player_.SetShuffle(on);
    object_->Changed();
  }
  QVariantMap Metadata() const { return MetadataOf(player_.CurrentItem()); }
  double Volume() const { return player_.Volume(); }
  void SetVolume(double volume) {
    // NaN has to be turned away before the clamp, which cannot bring it into range. Finite values
    // are clamped: 1.7 becomes 1.0 and -0.2 becomes 0.0.
    if (!std::isfinite(volume)) return;
    player_.SetVolume(std::clamp(volume, 0.0, 1.0));
    object_->Changed();
  }
  qlonglong Position() const { return Micro(player_.Position()); }
  bool CanGoNext() const { return player_.CanGoNext(); }
  bool CanGoPrevious() const { return player_.CanGoPrevious(); }
  bool CanPlay() const { return player_.CanPlay(); }
  bool CanPause() const { return player_.CanPause(); }
  bool CanSeek() const { return player_.CanSeek(); }
  bool CanControl() const { return true; }

  std::function<void(double)> onSought;

 public slots:
  void Next() {
    Run([this] { player_.Next(); });
  }
  void Previous() {
    Run([this] { player_.Previous(); });
  }
  void Pause() {
    Run([this] { player_.Pause(); });
  }
  void PlayPause() {
    Run([this] { player_.PlayPause(); });
  }
  void Stop() {
    Run([this] { player_.Stop(); });
  }
  void Play() {
    Run([this] { player_.Play(); });
  }
  // offset is relative, in microseconds, and may be negative. At 10 s into a 60 s item, -15000000
  // aims at -5 s and lands on 0, while 55000000 aims at 65 s, past the end, and acts as Next. With
  // no known length there is no upper limit.
  void Seek(qlonglong offset) {
    if (!player_.CanSeek()) return;
    const double target = player_.Position() + static_cast<double>(offset) / kMicroseconds;
    const double length = player_.CurrentItem().lengthSeconds;
    if (length > 0 && target > length) {
      Next();
      return;
    }
    SeekTo(std::max(0.0, target));
  }
  void SetPosition(const QDBusObjectPath& track, qlonglong position) {
    const RemotePlayer::Item item = player_.CurrentItem();
    // The track id guards against a late request: if the item has changed since the client looked,
    // the paths differ and a position meant for the old item is ignored.
    if (!player_.CanSeek() || track.path() != TrackPath(item.serial)) return;
    const double seconds = static_cast<double>(position) / kMicroseconds;
    // Unlike Seek, a place outside the item is ignored, neither clamped nor taken as Next.
    if (seconds < 0 || (item.lengthSeconds > 0 && seconds > item.lengthSeconds)) return;
    SeekTo(seconds);
  }
  // A trailing QDBusMessage parameter is how Qt hands a slot the call itself, which the error
  // reply needs; it is not part of the method that clients see.
  void OpenUri(const QString& uri, const QDBusMessage& message) {
    if (player_.OpenUri(uri)) {
      object_->Changed();
      return;
    }
    // Tells Qt that the reply is sent by hand; otherwise it would answer the same call again, with
    // success, when the slot returns.
    message.setDelayedReply(true);
    bus_.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                                       QStringLiteral("The player cannot open %1").arg(uri)));
  }

 signals:
  void Seeked(qlonglong position);

 private:
  template <typename F>
  void Run(F command) {
    // The command comes first, since Refresh would otherwise compare the old state and find
    // nothing to tell.
    command();
    object_->Changed();
  }
  void SeekTo(double seconds) {
    player_.SetPosition(seconds);
    // Reports where the player says it is, which need not be the place asked for. Changed is not
    // called, because position is not among the properties Refresh sends; Seeked is what tells
    // clients.
    if (onSought) onSought(player_.Position());
  }

  MprisObject* object_;
  RemotePlayer& player_;
  // A handle to the same connection that Impl holds, not a second connection.
  QDBusConnection bus_;
};

// Keeps the screen on while wanted: the freedesktop screensaver's inhibit, and the desktop
// portal's where one runs. Calls go out without waiting; an answer that comes after the inhibit
// is no longer wanted is given back at once.
class ScreenSaverInhibit {
 public:
  explicit ScreenSaverInhibit(QDBusConnection bus) : bus_(std::move(bus)) {}
  ~ScreenSaverInhibit() {
    // The program is ending: make sure the release reaches the bus before the connection goes.
    // An inhibit still waiting for its answer is waited for first, so that its cookie is known
    // and given back too (its answer would otherwise come to no one). The whole wait is bounded:
    // a hung service would otherwise hold up the exit for D-Bus's own 25 s; the service drops
    // what the program held once the program's connection is gone.
    const QDeadlineTimer deadline(kExitTimeoutMs);
    // One deadline covers the whole list, so several slow answers do not add up; a call already
    // answered costs no wait.
    for (QDBusPendingCallWatcher* pending : context_.findChildren<QDBusPendingCallWatcher*>())
      AnsweredBy(*pending, deadline);
    // A reply handler that still ran after this would find its generation out of date and give its
    // inhibit back rather than store it here.
    ++generation_;
    // An inhibit whose answer has not been handled yet is given back as soon as the answer is in.
    if (!cookie_ && inhibitCall_ && AnsweredBy(*inhibitCall_, deadline)) {
      // Read straight from the call, because the watcher's handler would need the event loop,
      // which does not run here.
      const QDBusMessage reply = inhibitCall_->reply();
      if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        cookie_ = reply.arguments().constFirst().toUInt();
    }
    // Blocking calls rather than send(), so each release has been answered, or its time is up,
    // before the destructor goes on.
    if (cookie_) bus_.call(UnInhibitMessage(*cookie_), QDBus::Block, TimeLeft(deadline));
    if (!portalHandle_.isEmpty())
      bus_.call(CloseMessage(portalHandle_), QDBus::Block, TimeLeft(deadline));
  }
  ScreenSaverInhibit(const ScreenSaverInhibit&) = delete;
  ScreenSaverInhibit& operator=(const ScreenSaverInhibit&) = delete;

  // Refresh calls this each time, so a repeated wish must return at once or inhibits would pile
  // up. Both directions raise the generation: on, off and on again make it 1, 2 and 3, so a late
  // answer to the first request no longer matches and is released.
  void SetWanted(bool wanted) {
    if (wanted == wanted_) return;
    wanted_ = wanted;
    ++generation_;
    if (wanted)
      Take();
    else
      GiveBack();
  }

 private:
  static constexpr int kExitTimeoutMs = 1500;

  // The answer arrives on the bus's own thread; waitForFinished() has no bound of its own.
  static bool AnsweredBy(const QDBusPendingCall& call, const QDeadlineTimer& deadline) {
    while (!call.isFinished()) {
      // Tested inside the loop only, so a finished call counts as answered even when the deadline
      // has passed.
      if (deadline.hasExpired()) return false;
      QThread::msleep(2);
    }
    return true;
  }
  // A release still gets a moment to go out when the answers took the whole wait.
  static int TimeLeft(const QDeadlineTimer& deadline) {
    // With 40 ms left a release still gets 100 ms. The two releases can so run past kExitTimeoutMs
    // by up to about 200 ms together.
    return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 100));
  }

  static QDBusMessage UnInhibitMessage(uint cookie) {
    QDBusMessage m = QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath, kScreenSaver,
                                                    QStringLiteral("UnInhibit"));
    m << cookie;
    return m;
  }
  // The portal gives no cookie: an inhibit lasts as long as its request object, whose path is the
  // handle, and Close ends it.
  static QDBusMessage CloseMessage(const QString& handle) {
    return QDBusMessage::createMethodCall(
        kPortal, handle, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Close"));
  }

  void Take() {
    // Copied so that the handlers below can tell, when their answers arrive, whether the wish has
    // changed in the meantime.
    const quint64 generation = generation_;
    const QString reason = QStringLiteral("Playing a video");
    QDBusMessage screenSaver = QDBusMessage::createMethodCall(
        kScreenSaver, kScreenSaverPath, kScreenSaver, QStringLiteral("Inhibit"));
    screenSaver << QString::fromLatin1(kAppId) << reason;
    inhibitCall_ = bus_.asyncCall(screenSaver);
    inhibitCallGeneration_ = generation;
    OnReply(*inhibitCall_, [this, generation](const QDBusMessage& reply) {
      // A newer Take may have put its own call here; that one must stay, as the destructor may
      // have to wait for it.
      if (inhibitCallGeneration_ == generation) inhibitCall_.reset();
      if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
      const uint cookie = reply.arguments().constFirst().toUInt();
      // When the wish has changed, no other place knows this cookie, so it must be released here
      // or the inhibit would stay.
      if (generation == generation_)
        cookie_ = cookie;
      else
        bus_.send(UnInhibitMessage(cookie));
    });

    QDBusMessage portal = QDBusMessage::createMethodCall(
        kPortal, QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    // Declared uint because the portal's flags argument is an unsigned 32-bit value; a plain int
    // would go out as another D-Bus type.
    constexpr uint kIdle = 8;
    portal << QString() << kIdle << QVariantMap{{QStringLiteral("reason"), reason}};
    OnReply(portal, [this, generation](const QDBusMessage& reply) {
      if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
      const QString handle = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
      if (handle.isEmpty()) return;
      if (generation == generation_)
        portalHandle_ = handle;
      else
        bus_.send(CloseMessage(handle));
    });
  }

  void GiveBack() {
    // std::exchange empties the member as the release is sent, so neither a later GiveBack nor the
    // destructor releases it twice. While an answer is still out there is nothing to send, and its
    // handler does the release.
    if (cookie_) bus_.send(UnInhibitMessage(*std::exchange(cookie_, std::nullopt)));
    if (!portalHandle_.isEmpty()) bus_.send(CloseMessage(std::exchange(portalHandle_, QString())));
  }

  // A service that is not there answers with an error, which is the same as no inhibit.
  template <typename F>
  void OnReply(const QDBusMessage& call, F handle) {
    OnReply(bus_.asyncCall(call), std::move(handle));
  }
  template <typename F>
  void OnReply(const QDBusPendingCall& call, F handle) {
    // context_ owns the watcher and is also the connection's context, so once it is gone no
    // handler can run on a destroyed inhibitor.
    auto* watcher = new QDBusPendingCallWatcher(call, &context_);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, &context_, [watcher, handle] {
      handle(watcher->reply());
      // Not deleted directly, because this code runs inside the watcher's own signal.
      watcher->deleteLater();
    });
  }

  static inline const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
  static inline const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
  static inline const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");

  QDBusConnection bus_;
  QObject context_;  // replies that come after this object has gone are dropped with it
  bool wanted_ = false;
  quint64 generation_ = 0;
  // Optional rather than 0 for none, so that a cookie of 0 would still be given back.
  std::optional<uint> cookie_;
  std::optional<QDBusPendingCall>
      inhibitCall_;  // the screensaver's last inhibit, until its answer is handled
  quint64 inhibitCallGeneration_ = 0;
  QString portalHandle_;
};

// What the bus was last told, to send only what changed.
struct Told {
  QString status;
  QString loop;
  bool shuffle = false;
  RemotePlayer::Item item;
  double volume = -1;
  bool canGoNext = false;
  bool canGoPrevious = false;
  bool canPlay = false;
  bool canPause = false;
  bool canSeek = false;
  bool fullscreen = false;
  bool canSetFullscreen = false;
  // A pair with positionAtMs: where playback was and when, from which Refresh works out where it
  // should be now.
  double position = 0;
  qint64 positionAtMs = 0;
};

// Gives each private connection a name of its own; Qt would hand back the existing connection for
// a name already in use.
int privateConnections = 0;
}  // namespace

// Holds the connection, the exported objects and the last state told. object stays null until
// Register runs, and Refresh and IsConnected go by that.
struct DesktopBus::Impl {
  Impl(RemotePlayer& p, QDBusConnection b) : player(p), bus(std::move(b)) {}

  RemotePlayer& player;
  QDBusConnection bus;
  QString privateName;
  QString serviceName;
  std::unique_ptr<MprisObject> object;
  // Borrowed: the adaptor is a child of object and is deleted with it.
  MprisPlayer* playerAdaptor = nullptr;
  std::unique_ptr<ScreenSaverInhibit> inhibit;
  // Makes the first Refresh send the full set of compared properties, even those that happen to
  // equal the defaults in told.
  bool first = true;
  Told told;
  QElapsedTimer clock;

  // The object is registered before the service name, so a client that sees the name appear finds
  // the object already there.
  void Register() {
    object = std::make_unique<MprisObject>([this] { Refresh(); });
    new MprisRoot(object.get(), player);
    playerAdaptor = new MprisPlayer(object.get(), player, bus);
    playerAdaptor->onSought = [this](double position) {
      // Moves the base of the jump test to the new place; otherwise the next Refresh would take
      // the seek for a jump and signal it a second time.
      told.position = position;
      told.positionAtMs = clock.elapsed();
      emit playerAdaptor->Seeked(Micro(position));
    };
    if (!bus.registerObject(kObjectPath, object.get(), QDBusConnection::ExportAdaptors)) return;
    // Clients take the part after the prefix up to its first dot for the player's name
    // ("playerctl -p quarveline"), so it has none. A second copy on the same bus (a copy with
    // a settings folder of its own) takes a name of its own.
    const QString name =
        QStringLiteral("org.mpris.MediaPlayer2.") + QString::fromLatin1(kMprisName);
    const QString instance =
        name + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
    // For process 4711 the second candidate ends in ".instance4711". If neither can be had,
    // serviceName stays empty and the destructor has no name to release.
    for (const QString& candidate : {name, instance}) {
      if (bus.registerService(candidate)) {
        serviceName = candidate;
        break;
      }
    }
    inhibit = std::make_unique<ScreenSaverInhibit>(bus);
    clock.start();
  }

  void Refresh() {
    if (!object) return;
    Told now;
    now.status = StatusText(player.PlaybackStatus());
    now.loop = LoopText(player.LoopStatus());
    now.shuffle = player.Shuffle();
    now.item = player.CurrentItem();
    now.volume = player.Volume();
    now.canGoNext = player.CanGoNext();
    now.canGoPrevious = player.CanGoPrevious();
    now.canPlay = player.CanPlay();
    now.canPause = player.CanPause();
    now.canSeek = player.CanSeek();
    now.fullscreen = player.Fullscreen();
    now.canSetFullscreen = player.CanSetFullscreen();
    now.position = player.Position();
    now.positionAtMs = clock.elapsed();

    QVariantMap changed;
    QVariantMap rootChanged;
    // Collects for the player interface alone. The two root properties go into a map of their own,
    // because a PropertiesChanged signal names one interface.
    auto note = [&](const char* property, bool differs, const QVariant& value) {
      if (first || differs) changed.insert(QString::fromLatin1(property), value);
    };
    if (first || now.fullscreen != told.fullscreen)
      rootChanged.insert(QStringLiteral("Fullscreen"), now.fullscreen);
    if (first || now.canSetFullscreen != told.canSetFullscreen)
      rootChanged.insert(QStringLiteral("CanSetFullscreen"), now.canSetFullscreen);
    note("PlaybackStatus", now.status != told.status, now.status);
    note("LoopStatus", now.loop != told.loop, now.loop);
    note("Shuffle", now.shuffle != told.shuffle, now.shuffle);
    note("Metadata", !SameItem(now.item, told.item), MetadataOf(now.item));
    note("Volume", std::abs(now.volume - told.volume) > 1e-6, now.volume);
    note("CanGoNext", now.canGoNext != told.canGoNext, now.canGoNext);
    note("CanGoPrevious", now.canGoPrevious != told.canGoPrevious, now.canGoPrevious);
    note("CanPlay", now.canPlay != told.canPlay, now.canPlay);
    note("CanPause", now.canPause != told.canPause, now.canPause);
    note("CanSeek", now.canSeek != told.canSeek, now.canSeek);

    // Position is read, not signalled; a jump (the player's own seek bar, the A-B loop) is told.
    if (!first && now.item.serial == told.item.serial && now.item.serial != 0) {
      // The old status counts, as it held during the time that passed. Told 10 s while playing and
      // read 2 s later, 12 s is expected: 12.9 s passes as drift, 30 s is a jump. If not playing,
      // no time is added. A new item is left out, since its metadata already tells clients.
      const bool wasPlaying = told.status == QLatin1String("Playing");
      const double elapsed =
          wasPlaying ? static_cast<double>(now.positionAtMs - told.positionAtMs) / 1000.0 : 0.0;
      if (std::abs(now.position - (told.position + elapsed)) > kJumpSeconds)
        emit playerAdaptor->Seeked(Micro(now.position));
    }
    first = false;
    // Kept in full, position included, so that each jump test starts from the latest reading and
    // small drifts do not add up.
    told = now;

    if (!changed.isEmpty()) {
      // Built by hand because Qt's adaptors do not send PropertiesChanged when a property changes.
      QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kPropertiesInterface,
                                                       QStringLiteral("PropertiesChanged"));
      // The last argument names properties that changed without their value being sent; there are
      // none, but the signal's signature requires the list.
      signal << kPlayerInterface << changed << QStringList();
      bus.send(signal);
    }
    if (!rootChanged.isEmpty()) {
      QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kPropertiesInterface,
                                                       QStringLiteral("PropertiesChanged"));
      signal << kRootInterface << rootChanged << QStringList();
      bus.send(signal);
    }
    inhibit->SetWanted(player.ShowsVideo());
  }
};

// With no address it uses the session bus, a connection Qt shares across the program; otherwise it
// opens one of its own. privateName stays empty in the first case, which is how the destructor
// knows not to close the shared one.
DesktopBus::DesktopBus(RemotePlayer& player, const QString& busAddress) {
  // QDBusConnection has no default constructor; this placeholder is replaced in both branches
  // below.
  QDBusConnection bus = QDBusConnection(QString());
  QString privateName;
  if (busAddress.isEmpty()) {
    bus = QDBusConnection::sessionBus();
  } else {
    privateName = QStringLiteral("quarveline-desktop-%1").arg(++privateConnections);
    bus = QDBusConnection::connectToBus(busAddress, privateName);
  }
  impl_ = std::make_unique<Impl>(player, bus);
  impl_->privateName = privateName;
  if (bus.isConnected()) impl_->Register();
}

// The name and the object leave the bus first, so no new calls come in, and the inhibit is
// released while the connection still works. privateName is copied because Impl, with its handles
// to the connection, must be gone before the disconnect.
DesktopBus::~DesktopBus() {
  if (!impl_->serviceName.isEmpty()) impl_->bus.unregisterService(impl_->serviceName);
  if (impl_->object) impl_->bus.unregisterObject(kObjectPath);
  impl_->inhibit.reset();
  impl_->object.reset();
  const QString privateName = impl_->privateName;
  impl_.reset();
  if (!privateName.isEmpty()) QDBusConnection::disconnectFromBus(privateName);
}

// Tells whether the connection stood at construction; a bus lost later does not change the answer.
bool DesktopBus::IsConnected() const { return impl_->object != nullptr; }
QString DesktopBus::ServiceName() const { return impl_->serviceName; }
// Nothing here polls the player: a change that no bus command caused reaches clients when the
// owner calls this.
void DesktopBus::Refresh() { impl_->Refresh(); }

#include "DesktopBus.moc"
