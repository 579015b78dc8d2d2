// Touches on the page as a phone's screen sends them (Chromium's DevTools
// protocol), at the game's screen pixels (origin bottom left), each step
// waiting for the game's own frames so that no timing is guessed.

// Waits until the game has completed `n` more frames.
export async function frames(page, n = 1) {
  await page.evaluate((count) => new Promise((resolve) => {
    const until = Snapfit.frame() + count;
    const poll = () => (Snapfit.frame() >= until ? resolve() : requestAnimationFrame(poll));
    requestAnimationFrame(poll);
  }), n);
}

export class Touchscreen {
  constructor(page, cdp, screen, scale) {
    this.page = page;
    this.cdp = cdp;
    this.screen = screen; // {width, height} in device pixels
    this.scale = scale; // device pixels per CSS pixel
  }

  static async open(page, context, screen, scale) {
    return new Touchscreen(page, await context.newCDPSession(page), screen, scale);
  }

  css(p) {
    return { x: p.x / this.scale, y: (this.screen.height - p.y) / this.scale };
  }

  async send(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map((p, i) => ({ ...this.css(p), id: p.id ?? i, radiusX: 1, radiusY: 1, force: 1 })),
    });
  }

  async tap(p) {
    await this.send('touchStart', [p]);
    await frames(this.page, 2);
    await this.send('touchEnd', []);
    await frames(this.page, 2);
  }

  // One finger from `from` to `to` in `steps` moves, a game frame between each.
  async drag(from, to, steps = 4) {
    await this.send('touchStart', [from]);
    await frames(this.page, 2);
    for (let k = 1; k <= steps; ++k) {
      const f = k / steps;
      await this.send('touchMove', [{ x: from.x + (to.x - from.x) * f, y: from.y + (to.y - from.y) * f }]);
      await frames(this.page, 1);
    }
    await frames(this.page, 1);
    await this.send('touchEnd', []);
    await frames(this.page, 2);
  }

  // Two fingers about `centre` moving from `fromGap` to `toGap` pixels apart.
  async pinch(centre, fromGap, toGap, steps = 6) {
    const at = (gap) => [
      { x: centre.x - gap / 2, y: centre.y, id: 0 },
      { x: centre.x + gap / 2, y: centre.y, id: 1 },
    ];
    await this.send('touchStart', at(fromGap));
    await frames(this.page, 2);
    for (let k = 1; k <= steps; ++k) {
      await this.send('touchMove', at(fromGap + ((toGap - fromGap) * k) / steps));
      await frames(this.page, 1);
    }
    await this.send('touchEnd', []);
    await frames(this.page, 2);
  }
}
