// The start of a movie on the demo data: the demo run to its main menu,
// then, round after round, "PlayMovie" of the garden's film with its sound
// track and the next frame drawn, next to the bare decode of that film's
// first frame (the codec opened and frame 0 turned into an RGBA picture).
// Each row prints the median in milliseconds; then the ratio of the start
// to the bare decode, whose goal is at most 2. The start holds a whole
// frame of the screen, finished by OpenGL (the menu under the movie's
// backdrop is not drawn): the rows beneath split it (the call, the frame
// after it, and of that frame the program's turn and OpenGL finishing it),
// give a frame of the menu alone (taken just before, each round) and the
// call's own ratio to the decode.
//
// The last rows show what OpenGL costs here on its own: a clear and one
// blended picture over the whole window, drawn with nothing of the
// program's, each round. With a software renderer that alone can outweigh
// the decode: the decode plus that frame, over the decode, is the least the
// ratio above could be on this machine.
//
//   movie_start_bench [rounds]
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <GL/gl.h>

#include "KaBench.h"
#include "KaBenchGame.h"
#include "app/Application.h"
#include "codec/KaImage.h"
#include "codec/KaTheora.h"

namespace {

const char* const kMovie = "Movies/Garden.ogv";
const char* const kSound = "Movies/Garden.ogg";

// A clear and one blended, bilinear picture of the clip's size stretched
// over the whole window, in raw OpenGL, finished; every state it touches is
// put back, so the program's own view of OpenGL stays true.
class BareFrame
{
public:
    BareFrame()
    {
        std::vector<unsigned char> pixels(kWidth * kHeight * 4, 128);
        glGenTextures(1, &m_texture);
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    }
    ~BareFrame() { glDeleteTextures(1, &m_texture); }

    double draw()
    {
        glFinish();
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        GLint viewport[4] = {0, 0, 0, 0};
        glGetIntegerv(GL_VIEWPORT, viewport);
        const double ms = kabench::timed([&] {
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_LIGHTING);
            glDisable(GL_ALPHA_TEST);
            glDisable(GL_SCISSOR_TEST);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, m_texture);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glColor4ub(255, 255, 255, 255);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            const float u = float(kClipWidth) / kWidth;
            const float v = float(kClipHeight) / kHeight;
            glBegin(GL_TRIANGLE_STRIP);
            glTexCoord2f(0, 0);
            glVertex2f(-1, -1);
            glTexCoord2f(u, 0);
            glVertex2f(1, -1);
            glTexCoord2f(0, v);
            glVertex2f(-1, 1);
            glTexCoord2f(u, v);
            glVertex2f(1, 1);
            glEnd();
            glFinish();
        });
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopClientAttrib();
        glPopAttrib();
        return viewport[2] > 0 && viewport[3] > 0 ? ms : -1.0;
    }

private:
    // The clip's picture in the power-of-two texture the engine would give it.
    static const int kWidth = 512;
    static const int kHeight = 256;
    static const int kClipWidth = 320;
    static const int kClipHeight = 180;
    GLuint m_texture = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    const unsigned rounds = argc > 1 && std::atoi(argv[1]) > 0 ? unsigned(std::atoi(argv[1])) : 15;
    const std::string clip = std::string(KA_DEMO_DIR) + "/" + kMovie;

    std::vector<double> start, bare, call, frame, turn, finish, still, openGl;
    const bool ok = kabench::runAtMainMenu("movie_start_bench", [&](Application& app) {
        VideoPlayer& player = app.videoPlayer();
        BareFrame bareFrame;
        bool played = true;
        // A frame is drawn once OpenGL has finished it: each timed turn ends
        // with glFinish, and the drawing left from the turn before is
        // finished first, out of the time (a software renderer draws at the
        // flush: a turn would pay for the one before it).
        for (unsigned r = 0; r < rounds && played; ++r) {
            glFinish();
            still.push_back(kabench::timed([&] {
                gameLoopTurn();
                glFinish();
            }));
            double called = 0.0;
            double turned = 0.0;
            double finished = 0.0;
            start.push_back(kabench::timed([&] {
                called = kabench::timed([&] { player.playMovie(kMovie, kSound, "", ""); });
                turned = kabench::timed([] { gameLoopTurn(); });
                finished = kabench::timed([] { glFinish(); });
            }));
            call.push_back(called);
            turn.push_back(turned);
            finish.push_back(finished);
            frame.push_back(start.back() - called);
            played = player.visible() && player.isPlaying();
            KaImage image;
            bare.push_back(kabench::timed([&] {
                KaTheora codec;
                played = played && codec.open(KaPath(clip.c_str()));
                if (played && image.create(KaImage::RGBA, codec.width(), codec.height()))
                    played = codec.Update(0, image);
            }));
            player.closeVideo();
            gameLoopTurn();
            openGl.push_back(bareFrame.draw());
        }
        return played;
    });
    if (!ok) {
        std::fprintf(stderr, "movie_start_bench: %s did not start on the demo data of %s\n", kMovie, KA_DEMO_DIR);
        return 1;
    }
    const double started = kabench::median(start);
    const double decoded = kabench::median(bare);
    const double ratio = decoded > 0.0 ? started / decoded : 0.0;
    std::printf("movie_start_bench: %s with its sound track on the demo data, %u rounds\n", kMovie, rounds);
    kabench::printLoad();
    std::printf("%-34s %10s\n", "row", "ms");
    std::printf("%-34s %10.3f\n", "PlayMovie to the first drawn frame", started);
    std::printf("%-34s %10.3f\n", "  of which PlayMovie itself", kabench::median(call));
    std::printf("%-34s %10.3f\n", "  of which the frame after it", kabench::median(frame));
    std::printf("%-34s %10.3f\n", "    the program's turn", kabench::median(turn));
    std::printf("%-34s %10.3f\n", "    OpenGL finishing it", kabench::median(finish));
    std::printf("%-34s %10.3f\n", "a frame of the menu alone", kabench::median(still));
    std::printf("%-34s %10.3f\n", "bare decode of the first frame", decoded);
    std::printf("%-34s %10.2f %s\n", "ratio", ratio, ratio <= 2.0 ? "within 2" : "OVER 2");
    const double called = kabench::median(call);
    std::printf("%-34s %10.2f %s\n", "PlayMovie itself over the decode", decoded > 0.0 ? called / decoded : 0.0,
                "(the start without the frame)");
    const double program = called + kabench::median(turn);
    std::printf("%-34s %10.2f %s\n", "PlayMovie and the turn over it", decoded > 0.0 ? program / decoded : 0.0,
                "(the start without OpenGL's finishing)");
    const double openGlFrame = kabench::median(openGl);
    std::printf("%-34s %10.3f %s\n", "OpenGL alone: clear, one picture", openGlFrame, "(window-sized, blended)");
    std::printf("%-34s %10.2f %s\n", "decode and that frame over decode",
                decoded > 0.0 ? (decoded + openGlFrame) / decoded : 0.0, "(the least the ratio can be here)");
    std::fflush(stdout);
    return 0;
}
