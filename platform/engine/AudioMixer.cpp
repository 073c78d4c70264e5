// The software mixer: decoding of Ogg Vorbis (whole or while playing) and WAV, channels with volume, pan,
// pitch (linear interpolation), loop and pause, and the mix into stereo float or 16-bit samples.
#include "AudioMixer.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Bytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// ---------------------------------------------------------------------------------------------------------------
// Decoders: sequential stereo float frames at the file's own rate.
// ---------------------------------------------------------------------------------------------------------------

class Decoder {
public:
    virtual ~Decoder() = default;
    virtual int Read(float* dst, int frames) = 0; // stereo frames read; 0 at the end
    virtual void Rewind() = 0;
    int rate = AudioMixer::RATE;
    std::int64_t totalFrames = 0;
};

struct MemoryFile {
    Bytes bytes;
    std::size_t pos = 0;
};

std::size_t MemRead(void* ptr, std::size_t size, std::size_t nmemb, void* src) {
    auto* f = static_cast<MemoryFile*>(src);
    const std::size_t want = size * nmemb;
    const std::size_t left = f->bytes->size() - f->pos;
    const std::size_t n = std::min(want, left);
    std::memcpy(ptr, f->bytes->data() + f->pos, n);
    f->pos += n;
    return size ? n / size : 0;
}

int MemSeek(void* src, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(src);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(f->pos);
    else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(f->bytes->size());
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(f->bytes->size())) return -1;
    f->pos = static_cast<std::size_t>(target);
    return 0;
}

long MemTell(void* src) { return static_cast<long>(static_cast<MemoryFile*>(src)->pos); }

class VorbisDecoder : public Decoder {
public:
    explicit VorbisDecoder(Bytes bytes) { m_file.bytes = std::move(bytes); }
    ~VorbisDecoder() override {
        if (m_open) ov_clear(&m_vf);
    }
    bool Open() {
        const ov_callbacks callbacks{MemRead, MemSeek, nullptr, MemTell};
        if (ov_open_callbacks(&m_file, &m_vf, nullptr, 0, callbacks) != 0) return false;
        m_open = true;
        const vorbis_info* info = ov_info(&m_vf, -1);
        if (!info || info->channels < 1 || info->rate <= 0) return false;
        m_channels = info->channels;
        rate = static_cast<int>(info->rate);
        const ogg_int64_t total = ov_pcm_total(&m_vf, -1);
        totalFrames = total > 0 ? total : 0;
        return true;
    }
    int Read(float* dst, int frames) override {
        int done = 0;
        while (done < frames) {
            float** pcm = nullptr;
            int section = 0;
            const long n = ov_read_float(&m_vf, &pcm, frames - done, &section);
            if (n == OV_HOLE) continue;
            if (n <= 0) break;
            for (long i = 0; i < n; ++i) {
                const float l = pcm[0][i];
                const float r = m_channels > 1 ? pcm[1][i] : l;
                dst[(done + i) * 2] = l;
                dst[(done + i) * 2 + 1] = r;
            }
            done += static_cast<int>(n);
        }
        return done;
    }
    void Rewind() override { ov_pcm_seek(&m_vf, 0); }

private:
    MemoryFile m_file;
    OggVorbis_File m_vf{};
    bool m_open = false;
    int m_channels = 1;
};

// WAV through SDL, converted to stereo float at the file's rate.
bool DecodeWav(const Bytes& bytes, std::vector<float>& pcm, int& rate) {
    if (bytes->size() > 0x7FFFFFFF) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (!rw) return false;
    SDL_AudioSpec wavFormat;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &wavFormat, &buf, &len)) return false;
    SDL_AudioCVT cvt;
    const int built =
        SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, 2, wavFormat.freq);
    if (built < 0) {
        SDL_FreeWAV(buf);
        return false;
    }
    rate = wavFormat.freq;
    if (len == 0) { // a valid file without samples
        SDL_FreeWAV(buf);
        pcm.clear();
        return true;
    }
    std::vector<std::uint8_t> work(static_cast<std::size_t>(len) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (built > 0 && SDL_ConvertAudio(&cvt) != 0) return false;
    const std::size_t outBytes = built > 0 ? static_cast<std::size_t>(cvt.len_cvt) : len;
    pcm.resize(outBytes / sizeof(float) / 2 * 2);
    if (!pcm.empty()) std::memcpy(pcm.data(), work.data(), pcm.size() * sizeof(float));
    return rate > 0;
}

bool IsWav(const std::vector<std::uint8_t>& b) {
    return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 && std::memcmp(b.data() + 8, "WAVE", 4) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Sounds and channels
// ---------------------------------------------------------------------------------------------------------------

struct AudioMixer::Sound {
    static constexpr int FILL_CHUNK = 8192;

    Bytes bytes;                     // kept for streamed sounds
    std::vector<float> pcm;          // whole sounds: the stereo frames decoded so far
    std::unique_ptr<Decoder> filler; // whole sounds still being decoded
    bool whole = true;
    int rate = RATE;
    std::int64_t frames = 0;
    int ampl = NORMAL_AMPLIFICATION;

    // Decodes a whole sound up to and including frame `index` (if it has one). Decoding runs ahead of the
    // channels that play the sound, so loading a long piece of music costs no time and memory fills as it plays;
    // every channel shares the one decoded copy. A file with fewer frames than its header said is cut to those.
    void FillTo(std::int64_t index) {
        while (filler && static_cast<std::int64_t>(pcm.size() / 2) <= index) {
            const auto have = static_cast<std::int64_t>(pcm.size() / 2);
            const int want = static_cast<int>(std::min<std::int64_t>(FILL_CHUNK, frames - have));
            const std::size_t old = pcm.size();
            pcm.resize(old + static_cast<std::size_t>(std::max(want, 0)) * 2);
            const int got = want > 0 ? filler->Read(pcm.data() + old, want) : 0;
            pcm.resize(old + static_cast<std::size_t>(got) * 2);
            if (got < want || have + got >= frames) {
                frames = static_cast<std::int64_t>(pcm.size() / 2);
                filler.reset();
            }
        }
    }
};

struct AudioMixer::Channel {
    static constexpr int DECODE_CHUNK = 4096;

    std::shared_ptr<Sound> sound;
    std::unique_ptr<Decoder> decoder; // streamed sounds
    std::vector<float> buffer;        // streamed sounds: decoded frames from bufferStart on
    std::int64_t bufferStart = 0;
    bool exhausted = false;           // streamed sounds: the decoder has nothing more
    double pos = 0;                   // frame of the sound
    std::int64_t mixedSinceStart = 0; // output frames since the (re)start
    int group = GROUP_EFFECT;
    int volume = 100;
    int pan = 0;
    float pitch = 1.0f;
    bool loop = false;
    bool paused = false;
    bool ended = false;

    bool AtEnd() const { return pos >= static_cast<double>(sound->frames) || exhausted; }

    // One frame of the sound; false (and silence) past the end of its data.
    bool FrameAt(std::int64_t index, float& l, float& r) {
        l = r = 0.0f;
        if (index < 0 || index >= sound->frames) return false;
        if (sound->whole) {
            sound->FillTo(index);
            if (index >= sound->frames) return false;
            l = sound->pcm[static_cast<std::size_t>(index) * 2];
            r = sound->pcm[static_cast<std::size_t>(index) * 2 + 1];
            return true;
        }
        if (index < bufferStart) return false; // already dropped; only asked for just after a restart
        while (index >= bufferStart + static_cast<std::int64_t>(buffer.size() / 2)) {
            if (exhausted) return false;
            // Keep the frame before the wanted one for interpolation, drop the rest.
            const std::int64_t keepFrom = std::max(bufferStart, index - 1);
            const auto drop = std::min(static_cast<std::size_t>(keepFrom - bufferStart) * 2, buffer.size());
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(drop));
            bufferStart = keepFrom;
            const std::size_t old = buffer.size();
            buffer.resize(old + DECODE_CHUNK * 2);
            const int got = decoder->Read(buffer.data() + old, DECODE_CHUNK);
            buffer.resize(old + static_cast<std::size_t>(got) * 2);
            if (got == 0) exhausted = true; // a stream shorter than its header said, or damaged
        }
        const std::size_t at = static_cast<std::size_t>(index - bufferStart) * 2;
        l = buffer[at];
        r = buffer[at + 1];
        return true;
    }

    // Back to the start for another round of a loop; `pos` carries what the last step went past the end.
    void Restart(double pos0) {
        pos = pos0;
        mixedSinceStart = 0;
        if (decoder) {
            decoder->Rewind();
            buffer.clear();
            bufferStart = 0;
            exhausted = false;
        }
    }

    // Mixes up to `frames` frames into out with the given left and right gains; false once the channel ended.
    bool MixInto(float* out, int frames, float left, float right) {
        const double step = static_cast<double>(pitch) * sound->rate / RATE;
        for (int i = 0; i < frames; ++i) {
            if (AtEnd()) {
                // The length is read here, not once per call: decoding may just have found the sound shorter than
                // its file said. A loop that made no sound in a whole round (nothing decodable) ends instead of
                // spinning, and so does one that turned out empty.
                const auto length = static_cast<double>(sound->frames);
                if (!loop || mixedSinceStart == 0 || length <= 0.0) return false;
                Restart(exhausted ? 0.0 : std::fmod(pos - length, length));
            }
            const auto index = static_cast<std::int64_t>(pos);
            const float frac = static_cast<float>(pos - static_cast<double>(index));
            float l0, r0, l1, r1;
            FrameAt(index, l0, r0);
            if (!FrameAt(index + 1, l1, r1)) {
                // Past the last frame: a whole loop continues from its first frame, anything else holds.
                if (loop && sound->whole && sound->frames > 0) FrameAt(0, l1, r1);
                else l1 = l0, r1 = r0;
            }
            out[i * 2] += (l0 + (l1 - l0) * frac) * left;
            out[i * 2 + 1] += (r0 + (r1 - r0) * frac) * right;
            pos += step;
            ++mixedSinceStart;
        }
        return true;
    }
};

AudioMixer::AudioMixer() = default;
AudioMixer::~AudioMixer() = default;

// ---------------------------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------------------------

std::uint32_t AudioMixer::Load(std::vector<std::uint8_t> bytes, bool decodeWhole) {
    auto sound = std::make_shared<Sound>();
    auto shared = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    if (IsWav(*shared)) {
        // WAV files are small and cheap to decode: always whole.
        if (!DecodeWav(shared, sound->pcm, sound->rate)) return 0;
        sound->frames = static_cast<std::int64_t>(sound->pcm.size() / 2);
    } else {
        auto decoder = std::make_unique<VorbisDecoder>(shared);
        if (!decoder->Open()) return 0;
        sound->rate = decoder->rate;
        sound->frames = decoder->totalFrames;
        if (sound->frames <= 0) {
            // A file that cannot tell its length (cut short) is decoded whole now, so it has one.
            constexpr int CHUNK = 16384;
            std::size_t have = 0;
            for (;;) {
                sound->pcm.resize((have + CHUNK) * 2);
                const int got = decoder->Read(sound->pcm.data() + have * 2, CHUNK);
                if (got <= 0) break;
                have += static_cast<std::size_t>(got);
            }
            sound->pcm.resize(have * 2);
            sound->pcm.shrink_to_fit();
            sound->frames = static_cast<std::int64_t>(have);
        } else if (decodeWhole) {
            // The memory is set aside now so that decoding while playing never moves it.
            if (sound->frames > MAX_WHOLE_FRAMES) return 0; // a damaged header, or far too long to hold
            sound->pcm.reserve(static_cast<std::size_t>(sound->frames) * 2);
            sound->filler = std::move(decoder);
        } else {
            sound->whole = false;
            sound->bytes = shared;
        }
    }
    std::lock_guard<std::mutex> guard(m_lock);
    const std::uint32_t id = m_nextSound++;
    m_sounds[id] = std::move(sound);
    return id;
}

void AudioMixer::Free(std::uint32_t sound) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_sounds.find(sound);
    if (it == m_sounds.end()) return;
    std::erase_if(m_channels, [&](const auto& entry) { return entry.second->sound == it->second; });
    m_sounds.erase(it);
}

void AudioMixer::SetAmplification(std::uint32_t sound, int ampl) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_sounds.find(sound);
    if (it != m_sounds.end()) it->second->ampl = std::clamp(ampl, 0, 100);
}

// ---------------------------------------------------------------------------------------------------------------
// Channels
// ---------------------------------------------------------------------------------------------------------------

std::uint32_t AudioMixer::Play(std::uint32_t sound, int group, int volume, int pan, float pitch, bool loop,
                               bool exclusive) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_sounds.find(sound);
    if (it == m_sounds.end()) return 0;
    if (exclusive) std::erase_if(m_channels, [&](const auto& entry) { return entry.second->sound == it->second; });
    auto channel = std::make_unique<Channel>();
    channel->sound = it->second;
    if (!it->second->whole) {
        auto decoder = std::make_unique<VorbisDecoder>(it->second->bytes);
        if (!decoder->Open()) return 0;
        channel->decoder = std::move(decoder);
    }
    channel->group = group == GROUP_STREAM ? GROUP_STREAM : GROUP_EFFECT;
    channel->volume = std::clamp(volume, 0, 100);
    channel->pan = std::clamp(pan, -100, 100);
    channel->pitch = std::isfinite(pitch) && pitch > 0.0f ? std::min(pitch, MAX_PITCH) : 1.0f;
    channel->loop = loop;
    const std::uint32_t id = m_nextChannel++;
    m_channels[id] = std::move(channel);
    return id;
}

void AudioMixer::SetGroupVolume(int group, int volume) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_groupVolume[group == GROUP_STREAM ? 1 : 0] = std::clamp(volume, 0, 100);
}

AudioMixer::Channel* AudioMixer::FindLocked(std::uint32_t channel) {
    auto it = m_channels.find(channel);
    return it == m_channels.end() || it->second->ended ? nullptr : it->second.get();
}

void AudioMixer::SetVolume(std::uint32_t channel, int volume) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (Channel* c = FindLocked(channel)) c->volume = std::clamp(volume, 0, 100);
}

void AudioMixer::SetPan(std::uint32_t channel, int pan) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (Channel* c = FindLocked(channel)) c->pan = std::clamp(pan, -100, 100);
}

void AudioMixer::SetPitch(std::uint32_t channel, float pitch) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (Channel* c = FindLocked(channel); c && std::isfinite(pitch) && pitch > 0.0f)
        c->pitch = std::min(pitch, MAX_PITCH);
}

void AudioMixer::Pause(std::uint32_t channel) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (Channel* c = FindLocked(channel)) c->paused = true;
}

void AudioMixer::Resume(std::uint32_t channel) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (Channel* c = FindLocked(channel)) c->paused = false;
}

void AudioMixer::Stop(std::uint32_t channel) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_channels.erase(channel);
}

void AudioMixer::PauseAll() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_allPaused = true;
}

void AudioMixer::ResumeAll() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_allPaused = false;
}

void AudioMixer::StopAll() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_channels.clear();
}

bool AudioMixer::IsPlaying(std::uint32_t channel) {
    std::lock_guard<std::mutex> guard(m_lock);
    return FindLocked(channel) != nullptr;
}

float AudioMixer::GetLength(std::uint32_t channel) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_channels.find(channel);
    if (it == m_channels.end()) return -1.0f;
    const Sound& s = *it->second->sound;
    return static_cast<float>(static_cast<double>(s.frames) / s.rate);
}

float AudioMixer::GetPos(std::uint32_t channel) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_channels.find(channel);
    if (it == m_channels.end()) return -1.0f;
    return static_cast<float>(it->second->pos / it->second->sound->rate);
}

int AudioMixer::ChannelCount() {
    std::lock_guard<std::mutex> guard(m_lock);
    int n = 0;
    for (auto& [id, c] : m_channels) n += c->ended ? 0 : 1;
    return n;
}

// ---------------------------------------------------------------------------------------------------------------
// Mixing
// ---------------------------------------------------------------------------------------------------------------

void AudioMixer::Mix(float* out, int frames) {
    std::lock_guard<std::mutex> guard(m_lock);
    MixLocked(out, frames);
}

void AudioMixer::MixS16(std::int16_t* out, int frames) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_scratch.resize(static_cast<std::size_t>(frames) * 2);
    MixLocked(m_scratch.data(), frames);
    for (std::size_t i = 0; i < m_scratch.size(); ++i) {
        const float v = std::clamp(m_scratch[i], -1.0f, 1.0f);
        out[i] = static_cast<std::int16_t>(std::lrint(v * 32767.0f));
    }
}

void AudioMixer::MixLocked(float* out, int frames) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    // Ended channels stay one round so that their length can still be asked for right after they end.
    std::erase_if(m_channels, [](const auto& entry) { return entry.second->ended; });
    if (m_allPaused || frames <= 0) return;
    for (auto& [id, channel] : m_channels) {
        Channel& c = *channel;
        if (c.paused) continue;
        const float gain = static_cast<float>(c.volume) / 100.0f *
                           static_cast<float>(m_groupVolume[c.group]) / 100.0f *
                           static_cast<float>(c.sound->ampl) / static_cast<float>(NORMAL_AMPLIFICATION);
        const float left = gain * (c.pan <= 0 ? 1.0f : 1.0f - static_cast<float>(c.pan) / 100.0f);
        const float right = gain * (c.pan >= 0 ? 1.0f : 1.0f + static_cast<float>(c.pan) / 100.0f);
        if (!c.MixInto(out, frames, left, right)) c.ended = true;
    }
}
