// Lighthouse's mobile audit of the page as a first visit: a browser context of its own (no storage,
// nothing cached), Lighthouse's phone on a slow 4G line with a CPU four times slower.
import lighthouse from "lighthouse";

export const GOALS = {performance: 95, accessibility: 95, "best-practices": 100, seo: 100};

// The four scores (0 to 100), and for each the audits that lost it points.
export async function audit(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const {lhr} = await lighthouse(url, {output: "json", logLevel: "error", onlyCategories: Object.keys(GOALS)},
                                   undefined, page);
    const scores = {};
    const lost = {};
    for (const [id, category] of Object.entries(lhr.categories)) {
      scores[id] = Math.round(category.score * 100);
      lost[id] = category.auditRefs.map((ref) => lhr.audits[ref.id])
                     .filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode !== "informative")
                     .map((a) => a.displayValue ? `${a.title} (${a.displayValue})` : a.title);
    }
    return {scores, lost};
  } finally {
    await context.close();
  }
}

export function scoreLine({scores}) {
  return Object.keys(GOALS).map((id) => `${id} ${scores[id]} (goal ${GOALS[id]})`).join(", ");
}
